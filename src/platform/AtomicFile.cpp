#include "platform/AtomicFile.h"

#include "platform/FileIdentity.h"
#include "platform/FileLock.h"
#include "platform/KeptBackup.h"
#include "platform/OpenFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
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

// Writes every byte; a short write is followed by another, which tells the
// reason. False (errno set) when a write failed.
bool writeAllToDevice(QIODevice &device, QByteArrayView bytes)
{
    while (!bytes.isEmpty()) {
        errno = 0;
        const qint64 written = writeToDevice(device, bytes);
        if (written <= 0)
            return false;
        bytes = bytes.sliced(written);
    }
    return true;
}

// A name longer than its folder's file system allows is refused before
// anything is written.
bool nameTooLong(const QFileInfo &target)
{
    const long most = pathconf(QFile::encodeName(target.absolutePath()).constData(), _PC_NAME_MAX);
    return most > 0 && QFile::encodeName(target.fileName()).size() > most;
}

bool nobodyMayWrite(mode_t mode) { return (mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0; }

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
    case EROFS: return QStringLiteral("（文件系统是只读的）");
    case EACCES: return QStringLiteral("（没有写入的权限）");
    case EPERM: return QStringLiteral("（不允许的操作，没有权限）");
    case ENOENT: return QStringLiteral("（文件夹不存在）");
    case ELOOP: return QStringLiteral("（链接太多层或互相指向）");
    case EISDIR: return QStringLiteral("（目标是一个文件夹）");
    case EWOULDBLOCK: return QStringLiteral("（文件正被另一个程序使用）");
    case EOPNOTSUPP:
    case ENOSYS: return QStringLiteral("（文件系统不支持所需的操作）");
    default: return QString();
    }
}

QString folderFailureReason(int errorNumber, const QString &folder)
{
    struct stat st;
    if (errorNumber == EACCES && ::stat(QFile::encodeName(folder).constData(), &st) == 0 &&
        nobodyMayWrite(st.st_mode))
        return QStringLiteral("（文件夹是只读的）");
    return writeFailureReason(errorNumber);
}

std::optional<QString> makeFolder(const QString &path)
{
    errno = 0;
    if (QDir().mkpath(path))
        return std::nullopt;
    return writeFailureReason(errno);
}

QString readOnlyReason(const struct stat &file)
{
    return S_ISREG(file.st_mode) && nobodyMayWrite(file.st_mode) ? QStringLiteral("（文件是只读的）")
                                                                 : QString();
}

QString writeFailureWith(const QString &path, const QString &reason)
{
    return QStringLiteral("无法写入文件：%1%2").arg(path, reason);
}

QString writeFailure(const QString &path, int errorNumber)
{
    return writeFailureWith(path, writeFailureReason(errorNumber));
}

// Unbuffered, so every write reaches the file at once and a failure shows in
// its result.
AtomicFile::AtomicFile(const QString &path, FileSync sync) : m_path(path), m_sync(sync)
{
    // A link is written through, as an editor saves the file it points to.
    const RealFile real = realFile(path);
    m_target = real.path;
    if (real.error || nameTooLong(QFileInfo(m_target))) {
        fail(real.error ? real.error : ENAMETOOLONG);
        return;
    }
    if (mayWrite() && stage())
        keepIdentity();
}

bool AtomicFile::fail(int errorNumber, const QString &reason)
{
    if (!m_failed) {
        m_errno = errorNumber;
        m_reason = reason;
    }
    m_failed = true;
    return false;
}

bool AtomicFile::fail(int errorNumber) { return fail(errorNumber, writeFailureReason(errorNumber)); }

// A file that no one may write is refused, as the shell refuses it, even
// where the program could replace it (run as an administrator, or through
// its folder).
bool AtomicFile::mayWrite()
{
    const QByteArray target = QFile::encodeName(m_target);
    struct stat old;
    if (::stat(target.constData(), &old) != 0 || !S_ISREG(old.st_mode))
        return true;
    m_old = old;
    if (const QString readOnly = readOnlyReason(old); !readOnly.isEmpty())
        return fail(EACCES, readOnly);
    return ::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) == 0 || fail(errno);
}

bool AtomicFile::stage()
{
    const QString folder = QFileInfo(m_target).absolutePath();
    m_staged = std::make_unique<StagedFile>(folder);
    const int error = m_staged->creationError();
    return m_staged->isOpen() || fail(error, folderFailureReason(error, folder));
}

// The staging file takes the old file's owner, group and mode before any
// byte is in it. Where it cannot, or the old file has other names, the old
// file is written in place, and the staging file, which only the program may
// read, keeps the old bytes until the new ones are in.
void AtomicFile::keepIdentity()
{
    const int staged = m_staged->file().handle();
    if (!m_old || (m_old->st_nlink == 1 && takeIdentity(staged, *m_old)))
        return;
    m_inPlace = true;
    if (::fchmod(staged, S_IRUSR | S_IWUSR) != 0)
        fail(errno);
}

void AtomicFile::write(QByteArrayView bytes)
{
    if (m_failed)
        return;
    if (m_inPlace)
        m_inPlaceBytes.append(bytes);
    else if (!writeAllToDevice(m_staged->file(), bytes))
        fail(errno);
}

bool AtomicFile::replace()
{
    errno = 0;
    if (!m_staged->finish(m_sync == FileSync::Synced))
        return fail(errno);
    errno = 0;
    return m_staged->renameTo(m_target) || fail(errno);
}

// The old bytes are safe beside the file before it is cut (see
// KeptBackup.h), and go back into it when the new ones fail part way.
bool AtomicFile::writeInPlace()
{
    QFile target(m_target);
    errno = 0;
    if (!target.open(QIODevice::ReadWrite | QIODevice::ExistingOnly | QIODevice::Unbuffered))
        return fail(errno);
    // Two windows writing one file in place take turns.
    if (!lockFile(target.handle()) || !keepOldBytes(target.handle()))
        return fail(errno);
    if (target.resize(0) && writeAllToDevice(target, m_inPlaceBytes) &&
        (m_sync == FileSync::Unsynced || ::fsync(target.handle()) == 0)) {
        QFile::remove(m_kept);
        return true;
    }
    const int error = errno;
    putBack(target.handle());
    return fail(error);
}

// Copies the old bytes from the file opened and locked (a file put in its
// name since is not the one written), after the old bytes of a write of it
// that was killed are back in (they, not the cut-short file, are its old
// bytes), and gives them the kept backup's name once they are all in; false
// (errno set) when a step failed.
bool AtomicFile::keepOldBytes(int target)
{
    struct stat st;
    if (::fstat(target, &st) != 0 || !putBackKilledWrites(m_target, st.st_ino, target) ||
        !copyContent(target, m_staged->file().handle()) || ::lseek(target, 0, SEEK_SET) != 0 ||
        !m_staged->finish(m_sync == FileSync::Synced))
        return false;
    m_kept = keptBackupPath(m_target, st.st_ino);
    return m_staged->renameTo(m_kept);
}

// Where even the old bytes cannot be put back, the kept copy takes the
// file's place: the file loses its other names, never its bytes.
void AtomicFile::putBack(int target)
{
    // The staging file is open for writing only.
    const Descriptor old(::open(QFile::encodeName(m_kept).constData(), O_RDONLY | O_CLOEXEC));
    if (old.fd() >= 0 && putBackBytes(old.fd(), target)) {
        QFile::remove(m_kept);
        return;
    }
    takeIdentity(m_staged->file().handle(), *m_old);
    std::rename(QFile::encodeName(m_kept).constData(), QFile::encodeName(m_target).constData());
}

Failure AtomicFile::commit()
{
    if (!m_failed)
        m_inPlace ? writeInPlace() : replace();
    if (m_failed)
        return writeFailureWith(m_path, m_reason);
    return std::nullopt;
}

} // namespace tovaq
