#include "platform/AtomicFile.h"

#include "platform/FileIdentity.h"
#include "platform/HiddenNames.h"
#include "platform/InPlaceWrite.h"
#include "platform/OpenFile.h"
#include "platform/StagedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace tovaq {

namespace {

// A name longer than its folder's file system allows is refused before
// anything is written.
bool nameTooLong(const QFileInfo &target)
{
    return QFile::encodeName(target.fileName()).size() > longestName(target.absolutePath());
}

} // namespace

void ignoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

std::optional<QString> makeFolder(const QString &path)
{
    errno = 0;
    if (QDir().mkpath(path))
        return std::nullopt;
    return writeFailureReason(errno);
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
    if (isStagingName(QFileInfo(m_target).fileName())) {
        fail(EINVAL, QStringLiteral("（这个名称是本程序临时文件的名称）"));
        return;
    }
    if (!mayWrite())
        return;
    if (stage())
        keepIdentity();
}

AtomicFile::~AtomicFile() = default;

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

// Only a regular file is written, and one that no one may write is refused,
// as the shell refuses it, even where the program could replace it (run as
// an administrator, or through its folder).
bool AtomicFile::mayWrite()
{
    const QByteArray target = QFile::encodeName(m_target);
    struct stat old;
    if (::stat(target.constData(), &old) != 0)
        return true;
    if (const QString refused = refusalReason(old); !refused.isEmpty())
        return fail(S_ISDIR(old.st_mode) ? EISDIR : EACCES, refused);
    m_old = Identity{old, attributesOf(m_target)};
    return ::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) == 0 || fail(errno);
}

bool AtomicFile::stage()
{
    m_staged = std::make_unique<StagedFile>(QFileInfo(m_target).absolutePath(), QString(),
                                            m_old ? StagedAccess::MakerOnly : StagedAccess::AsNewFile);
    return staged();
}

bool AtomicFile::staged()
{
    const int error = m_staged->creationError();
    return m_staged->isOpen() || fail(error, folderFailureReason(error, QFileInfo(m_target).absolutePath()));
}

// The staging file takes the old file's owner, group and extended
// attributes before any byte is in it, and stays its owner's alone while
// the bytes are written: no one else opens it before the save ends. Where it
// cannot take them, or the old file has other names, the old file is
// written in place, and the staging file keeps its old bytes until the new
// ones are in.
void AtomicFile::keepIdentity()
{
    if (m_old && (m_old->st.st_nlink != 1 || !takeOwnership(m_staged->handle(), *m_old)))
        m_inPlace = true;
}

// The save ends: the new file takes the rights the file has now, everyone's
// at once. The file may have changed while the new bytes were written
// (another program gave it other rights, another owner or another name, or
// put another file in its place): its owner and attributes are taken again,
// on a new staging file when the owner changed, since the one before may
// hold the first one open; one that has other names now, or whose rights
// the new file cannot take, is written in place after all.
bool AtomicFile::keepIdentityNow()
{
    struct stat st;
    if (m_old && ::stat(QFile::encodeName(m_target).constData(), &st) == 0) {
        const Identity now{st, attributesOf(m_target)};
        if (!sameIdentity(now, *m_old)) {
            if (const QString refused = refusalReason(st); !refused.isEmpty())
                return fail(EACCES, refused);
            const bool newOwner = st.st_uid != m_old->st.st_uid;
            m_old = now;
            if (newOwner && !restage())
                return false;
            if (st.st_nlink != 1 || !takeOwnership(m_staged->handle(), now))
                return writeInPlaceAfterAll();
        }
    }
    return !m_old || giveRights(m_staged->handle(), *m_old) || writeInPlaceAfterAll();
}

// The bytes written move to a new staging file, and the one they were in
// is emptied and removed; false when they could not be read or written.
std::optional<QByteArray> AtomicFile::takeBack()
{
    std::optional<QByteArray> bytes = m_staged->bytes();
    if (!bytes) {
        fail(errno);
        return std::nullopt;
    }
    m_staged->renew();
    if (!staged())
        return std::nullopt;
    return bytes;
}

bool AtomicFile::restage()
{
    const std::optional<QByteArray> bytes = takeBack();
    if (bytes)
        write(*bytes);
    return !m_failed;
}

// The new bytes are written over the file itself, and the new staging file
// keeps its old bytes.
bool AtomicFile::writeInPlaceAfterAll()
{
    std::optional<QByteArray> bytes = takeBack();
    if (!bytes)
        return false;
    m_inPlaceBytes = std::move(*bytes);
    m_inPlace = true;
    return true;
}

void AtomicFile::write(QByteArrayView bytes)
{
    if (m_failed)
        return;
    if (m_inPlace)
        m_inPlaceBytes.append(bytes);
    else if (!writeAll(m_staged->handle(), bytes))
        fail(errno);
}

// A synced save syncs the folder after the rename too, so that a power cut
// after "saved" does not bring the old file back. Where that sync fails,
// the file holds the new bytes, and the user is told it may not keep them.
bool AtomicFile::replace()
{
    const bool sync = m_sync == FileSync::Synced;
    errno = 0;
    if (!m_staged->finish(sync))
        return fail(errno);
    errno = 0;
    if (!m_staged->renameTo(m_target))
        return fail(errno);
    return !sync || syncFolder(QFileInfo(m_target).absolutePath(), m_staged->handle()) ||
           fail(errno, folderNotSyncedReason());
}

bool AtomicFile::writeInPlace()
{
    const InPlaceResult written =
        tovaq::writeInPlace(m_target, m_inPlaceBytes, *m_staged, m_sync == FileSync::Synced);
    return written.ok || fail(written.errorNumber, written.reason);
}

Failure AtomicFile::commit()
{
    if (!m_failed && !m_inPlace)
        keepIdentityNow();
    if (!m_failed)
        m_inPlace ? writeInPlace() : replace();
    if (m_failed)
        return writeFailureWith(m_path, m_reason);
    return std::nullopt;
}

} // namespace tovaq
