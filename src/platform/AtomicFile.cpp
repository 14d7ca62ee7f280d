#include "platform/AtomicFile.h"

#include <cerrno>
#include <csignal>

namespace tovaq {

namespace {

AtomicFile::DeviceWrite &deviceWrite()
{
    static AtomicFile::DeviceWrite write;
    return write;
}

qint64 writeToDevice(QIODevice &device, QByteArrayView bytes)
{
    if (deviceWrite())
        return deviceWrite()(device, bytes);
    return device.write(bytes.data(), bytes.size());
}

} // namespace

void ignoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

AtomicFile::SeamGuard::SeamGuard(DeviceWrite write) { deviceWrite() = std::move(write); }

AtomicFile::SeamGuard::~SeamGuard() { deviceWrite() = nullptr; }

QString writeFailure(const QString &path, int errorNumber)
{
    QString reason;
    if (errorNumber == ENOSPC)
        reason = QStringLiteral("（磁盘空间不足）");
    else if (errorNumber == EFBIG)
        reason = QStringLiteral("（文件超过了允许的大小）");
    return QStringLiteral("无法写入文件：%1%2").arg(path, reason);
}

// Unbuffered, so every write reaches the file at once and a failure shows in
// its result: a buffered QSaveFile commits even when its last flush failed.
AtomicFile::AtomicFile(const QString &path) : m_path(path), m_file(path)
{
    m_failed = path.isEmpty() || !m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

void AtomicFile::write(QByteArrayView bytes)
{
    // A short write is followed by another, which tells the reason.
    while (!m_failed && !bytes.isEmpty()) {
        errno = 0;
        const qint64 written = writeToDevice(m_file, bytes);
        if (written <= 0) {
            m_errno = errno;
            m_failed = true;
        } else {
            bytes = bytes.sliced(written);
        }
    }
}

Failure AtomicFile::commit()
{
    if (!m_failed && (!m_file.flush() || m_file.error() != QFileDevice::NoError)) {
        m_errno = errno;
        m_failed = true;
    }
    if (m_failed) {
        if (m_file.isOpen()) {
            m_file.cancelWriting();
            m_file.commit(); // removes the temporary file
        }
        return writeFailure(m_path, m_errno);
    }
    errno = 0;
    if (!m_file.commit())
        return writeFailure(m_path, errno);
    return std::nullopt;
}

} // namespace tovaq
