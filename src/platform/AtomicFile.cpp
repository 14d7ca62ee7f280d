#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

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

QString writeFailureReason(int errorNumber)
{
    switch (errorNumber) {
    case ENOSPC: return QStringLiteral("（磁盘空间不足）");
    case EFBIG: return QStringLiteral("（文件超过了允许的大小）");
    case ENAMETOOLONG: return QStringLiteral("（名称太长，超过了文件系统允许的长度）");
    default: return QString();
    }
}

std::optional<QString> makeFolder(const QString &path)
{
    errno = 0;
    if (QDir().mkpath(path))
        return std::nullopt;
    return writeFailureReason(errno);
}

QString writeFailure(const QString &path, int errorNumber)
{
    return QStringLiteral("无法写入文件：%1%2").arg(path, writeFailureReason(errorNumber));
}

namespace {

// A name longer than its folder's file system allows is refused before
// anything is written.
bool nameTooLong(const QFileInfo &target)
{
    const long most = pathconf(QFile::encodeName(target.absolutePath()).constData(), _PC_NAME_MAX);
    return most > 0 && QFile::encodeName(target.fileName()).size() > most;
}

} // namespace

// Unbuffered, so every write reaches the file at once and a failure shows in
// its result.
AtomicFile::AtomicFile(const QString &path, FileSync sync) : m_path(path), m_sync(sync)
{
    const QFileInfo info(path);
    // A link is written through, as an editor saves the file it points to.
    m_target = info.isSymLink() ? info.symLinkTarget() : path;
    if (path.isEmpty() || nameTooLong(QFileInfo(m_target))) {
        fail(path.isEmpty() ? ENOENT : ENAMETOOLONG);
        return;
    }
    m_staged = std::make_unique<StagedFile>(QFileInfo(m_target).absolutePath());
    if (!m_staged->isOpen())
        fail(m_staged->creationError());
}

bool AtomicFile::fail(int errorNumber)
{
    if (!m_failed)
        m_errno = errorNumber;
    m_failed = true;
    return false;
}

void AtomicFile::write(QByteArrayView bytes)
{
    // A short write is followed by another, which tells the reason.
    while (!m_failed && !bytes.isEmpty()) {
        errno = 0;
        const qint64 written = writeToDevice(m_staged->file(), bytes);
        if (written <= 0)
            fail(errno);
        else
            bytes = bytes.sliced(written);
    }
}

// The file keeps the permissions of the one it replaces, as a saved file does.
bool AtomicFile::rename()
{
    errno = 0;
    if (QFile::exists(m_target) && !m_staged->file().setPermissions(QFile::permissions(m_target)))
        return fail(errno);
    errno = 0;
    return m_staged->renameTo(m_target) || fail(errno);
}

Failure AtomicFile::commit()
{
    if (!m_failed && !m_staged->finish(m_sync == FileSync::Synced))
        fail(errno);
    if (!m_failed)
        rename();
    if (m_failed)
        return writeFailure(m_path, m_errno);
    return std::nullopt;
}

} // namespace tovaq
