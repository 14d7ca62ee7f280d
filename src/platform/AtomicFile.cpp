#include "platform/AtomicFile.h"

#include <QFile>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cerrno>
#include <csignal>
#include <cstdio>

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
AtomicFile::AtomicFile(const QString &path, FileSync sync) : m_path(path)
{
    if (sync == FileSync::Synced) {
        auto file = std::make_unique<QSaveFile>(path);
        m_failed = path.isEmpty() || !file->open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        m_file = std::move(file);
    } else {
        auto file = std::make_unique<QTemporaryFile>(path + QStringLiteral(".XXXXXX"));
        m_failed = path.isEmpty() || !file->open();
        m_file = std::move(file);
    }
}

void AtomicFile::write(QByteArrayView bytes)
{
    // A short write is followed by another, which tells the reason.
    while (!m_failed && !bytes.isEmpty()) {
        errno = 0;
        const qint64 written = writeToDevice(*m_file, bytes);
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
    if (!m_failed && (!m_file->flush() || m_file->error() != QFileDevice::NoError)) {
        m_errno = errno;
        m_failed = true;
    }
    auto *saveFile = dynamic_cast<QSaveFile *>(m_file.get());
    if (!saveFile)
        return commitUnsynced();
    if (m_failed) {
        if (saveFile->isOpen()) {
            saveFile->cancelWriting();
            saveFile->commit(); // removes the temporary file
        }
        return writeFailure(m_path, m_errno);
    }
    errno = 0;
    if (!saveFile->commit())
        return writeFailure(m_path, errno);
    return std::nullopt;
}

Failure AtomicFile::commitUnsynced()
{
    // The temporary file goes with the object unless it was renamed.
    auto &file = static_cast<QTemporaryFile &>(*m_file);
    if (m_failed)
        return writeFailure(m_path, m_errno);
    // The file keeps the permissions of the one it replaces, as a saved file does.
    const QFileDevice::Permissions permissions =
        QFile::exists(m_path) ? QFile::permissions(m_path)
                              : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                    QFileDevice::ReadOther;
    file.close();
    errno = 0;
    if (file.error() != QFileDevice::NoError || !file.setPermissions(permissions) ||
        std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(m_path).constData()) != 0)
        return writeFailure(m_path, errno);
    file.setAutoRemove(false);
    return std::nullopt;
}

} // namespace tovaq
