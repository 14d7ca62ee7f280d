#include "platform/AtomicFile.h"

#include "platform/FileIdentity.h"
#include "platform/HiddenNames.h"
#include "platform/InPlaceWrite.h"
#include "platform/OpenFile.h"
#include "platform/StagedFile.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace tovaq {

void ignoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

std::optional<QString> makeFolder(const QString &path)
{
    const Place made = madeFolderAt(path);
    if (!made.error)
        return std::nullopt;
    return made.reason.isEmpty() ? writeFailureReason(made.error) : made.reason;
}

AtomicFile::AtomicFile(const QString &path, FileSync sync) : m_path(path), m_sync(sync)
{
    // A link is written through, as an editor saves the file it points to.
    Place place = placeOf(path);
    if (place.error) {
        fail(place.error, place.reason.isEmpty() ? writeFailureReason(place.error) : place.reason);
        return;
    }
    m_folder = std::move(place.folder);
    m_name = place.name;
    // A name longer than its folder's file system allows is refused before
    // anything is written.
    if (QFile::encodeName(m_name).size() > longestName(m_folder.fd())) {
        fail(ENAMETOOLONG);
        return;
    }
    if (isStagingName(m_name)) {
        fail(EINVAL, QStringLiteral("（这个名称是本程序临时文件的名称）"));
        return;
    }
    // A file of more than one name is written in place, its new bytes kept
    // until then.
    if (mayWrite() && stage() && m_old && m_old->st.st_nlink != 1)
        m_inPlace = true;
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

// A link put in the file's name since the walk went past it is not followed
// now: refused as the walk would refuse it, or as a file that changed under
// the save.
bool AtomicFile::failAtLink(const struct stat &link)
{
    struct stat folder;
    if (::fstat(m_folder.fd(), &folder) == 0 && !mayFollow(folder, link))
        return fail(EPERM, plantedLinkReason(m_folder.filePath(m_name), link.st_uid));
    return fail(EAGAIN, QStringLiteral("（保存时文件的名称被换成了链接）"));
}

// Only a regular file is written, and one that no one may write is refused,
// as the shell refuses it, even where the program could replace it (run as
// an administrator, or through its folder).
bool AtomicFile::mayWrite()
{
    errno = 0;
    std::optional<Identity> old = identityAt(m_folder.fd(), m_name);
    if (!old)
        return errno == ENOENT || fail(errno);
    if (S_ISLNK(old->st.st_mode))
        return failAtLink(old->st);
    if (const QString refused = refusalReason(old->st); !refused.isEmpty())
        return fail(S_ISDIR(old->st.st_mode) ? EISDIR : EACCES, refused);
    m_old = std::move(old);
    return ::faccessat(m_folder.fd(), QFile::encodeName(m_name).constData(), W_OK,
                       AT_EACCESS | AT_SYMLINK_NOFOLLOW) == 0 ||
           fail(errno);
}

bool AtomicFile::stage()
{
    m_staged = std::make_unique<StagedFile>(m_folder, QString(),
                                            m_old ? StagedAccess::MakerOnly : StagedAccess::AsNewFile);
    return staged();
}

bool AtomicFile::staged()
{
    const int error = m_staged->creationError();
    return m_staged->isOpen() || fail(error, folderFailureReason(error, m_folder.path()));
}

// The save ends: the new bytes are on the disk, and the new file takes the
// rights the file has now, everyone's at once, while no one else can open
// it. The file may have changed while the new bytes were written or synced
// (another program gave it other rights, another owner or another name, or
// put another file in its place). One that has other names now, or whose
// rights the new file cannot take, is written in place after all, with the
// bytes this run wrote.
bool AtomicFile::keepIdentityNow()
{
    if (!m_old)
        return true;
    errno = 0;
    if (std::optional<Identity> now = identityAt(m_folder.fd(), m_name)) {
        if (S_ISLNK(now->st.st_mode))
            return failAtLink(now->st);
        if (const QString refused = refusalReason(now->st); !refused.isEmpty())
            return fail(EACCES, refused);
        m_old = std::move(now);
    }
    // A staging file with a name (where the file system offers no file
    // without one) may be opened by the owner it is given: its bytes are
    // read back before, in case they are needed.
    std::optional<QByteArray> own;
    if (m_staged->isNamed() && m_old->st.st_uid != ::geteuid() && !(own = m_staged->bytes()))
        return fail(errno);
    if (m_old->st.st_nlink != 1 || !takeIdentity(m_staged->handle(), *m_old))
        return writeInPlaceAfterAll(std::move(own));
    return true;
}

// The new bytes are to be written over the file itself, and a new staging
// file keeps its old bytes.
bool AtomicFile::writeInPlaceAfterAll(std::optional<QByteArray> bytes)
{
    if (!bytes)
        bytes = m_staged->bytes();
    if (!bytes)
        return fail(errno);
    m_staged->renew();
    if (!staged())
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
    errno = 0;
    if (!m_staged->renameTo(m_name))
        return fail(errno);
    return m_sync == FileSync::Unsynced || syncFolder(m_folder.fd(), m_staged->handle()) ||
           fail(errno, folderNotSyncedReason());
}

bool AtomicFile::writeInPlace()
{
    const InPlaceResult written =
        tovaq::writeInPlace(m_folder, m_name, m_inPlaceBytes, *m_staged, m_sync == FileSync::Synced);
    return written.ok || fail(written.errorNumber, written.reason);
}

// The bytes are written out to the disk before the rights are read and
// given, so a change made to the file's rights while a big file's bytes go
// out is kept; then the bytes, and the rights with them, are synced.
Failure AtomicFile::commit()
{
    const bool sync = m_sync == FileSync::Synced;
    if (!m_failed && !m_inPlace) {
        if (sync && m_old && !m_staged->writeOut())
            fail(errno);
        else if (keepIdentityNow() && !m_inPlace && !m_staged->finish(sync))
            fail(errno);
    }
    if (!m_failed)
        m_inPlace ? writeInPlace() : replace();
    if (m_failed)
        return writeFailureWith(m_path, m_reason);
    return std::nullopt;
}

} // namespace tovaq
