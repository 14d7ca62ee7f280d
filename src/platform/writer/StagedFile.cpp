#include "platform/writer/StagedFile.h"

#include "platform/writer/FolderSweep.h"
#include "platform/writer/WriteFailure.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tovaq {

namespace {

constexpr int Attempts = 64;

// The mode a staging file is made with: a folder's default ACL then gives
// the maker's file no one else either, its mask being the mode's empty
// group bits.
mode_t modeFor(StagedAccess access) { return access == StagedAccess::MakerOnly ? 0600 : 0666; }

// A file made without a name is named later through the system's list of
// open files, which must be there.
bool unnamedFilesNameable()
{
    static const bool there = ::access("/proc/self/fd", X_OK) == 0;
    return there;
}

// Whether the file system refused a file without a name as one that offers
// none (NFS, SMB), rather than for a reason a named file would meet too.
bool offersNoUnnamedFiles(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

// Where the file system offers no locks (some network mounts), the file goes
// on without one: no run clearing the folder can lock it to remove it.
bool locked(int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK; }

} // namespace

StagedFile::StagedFile(const Folder &folder, const QString &suffix, StagedAccess access)
    : m_folder(&folder), m_extension(QFile::encodeName(suffix))
{
    m_folderSeen = sweepFolderIfChanged(folder);
    create(access);
}

StagedFile::StagedFile(const QString &folder, const QString &suffix, StagedAccess access)
    : m_folder(&m_ownFolder), m_extension(QFile::encodeName(suffix))
{
    Place place = folderAt(folder);
    if (place.error) {
        m_errno = place.error;
        m_walkReason = place.reason;
        return;
    }
    m_ownFolder = std::move(place.folder);
    m_folderSeen = sweepFolderIfChanged(m_ownFolder);
    create(access);
}

void StagedFile::create(StagedAccess access)
{
    const mode_t mode = modeFor(access);
    if (createUnnamed(mode) || m_errno)
        return;
    for (int i = 0; i < Attempts; ++i)
        if (openNew(newStagingName(m_extension), mode) || m_errno != EEXIST)
            return;
}

// No one can open a file without a name, nor take it to remove it; false
// with no error where the file system offers none.
bool StagedFile::createUnnamed(mode_t mode)
{
    if (!unnamedFilesNameable())
        return false;
    errno = 0;
    m_file = Descriptor(::openat(m_folder->fd(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode));
    if (!m_file.isOpen()) {
        m_errno = offersNoUnnamedFiles(errno) ? 0 : errno;
        return false;
    }
    locked(m_file.fd());
    m_errno = 0;
    return true;
}

bool StagedFile::openNew(const QByteArray &name, mode_t mode)
{
    errno = 0;
    m_file = Descriptor(
        ::openat(m_folder->fd(), name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (!m_file.isOpen()) {
        m_errno = errno ? errno : EIO;
        return false;
    }
    if (locked(m_file.fd()) && sameFile(m_file.fd(), m_folder->fd(), name)) {
        m_name = name;
        m_errno = 0;
        return true;
    }
    // A run sweeping the folder took the file between its creation and its
    // lock: it holds it to remove it, or has removed it already. The name is
    // that run's to remove, and another is tried.
    m_file = Descriptor();
    m_errno = EEXIST;
    return false;
}

QString StagedFile::creationReason() const
{
    if (!m_walkReason.isEmpty())
        return m_walkReason;
    return folderFailureReason(m_errno, m_folder->fd(), m_folder->shownPath());
}

bool StagedFile::ensureNamed()
{
    if (isNamed())
        return true;
    const NewFile named = nameFreely([this](int) { return newStagingName(m_extension); });
    if (named.path.isEmpty())
        return false;
    // Named, it is still this one's to rename into place or remove.
    m_renamed = false;
    return true;
}

NewFile StagedFile::nameFreely(const NameAt &nameAt, int first)
{
    NewFile named = isNamed() ? moveFreely(*m_folder, m_name, nameAt, first)
                              : linkFreely(m_file.fd(), *m_folder, nameAt, first);
    if (named.path.isEmpty()) {
        m_errno = named.errorNumber;
        errno = named.errorNumber;
        return named;
    }
    m_name = named.name;
    m_renamed = true;
    return named;
}

void StagedFile::renew()
{
    drop();
    m_name.clear();
    m_renamed = false;
    create(StagedAccess::MakerOnly);
}

// Emptied before it goes, so that no one who holds it open reads what it
// held.
void StagedFile::drop()
{
    if (m_file.isOpen() && !m_renamed) {
        ::ftruncate(m_file.fd(), 0);
        if (isNamed())
            ::unlinkat(m_folder->fd(), m_name.constData(), 0);
    }
    m_file = Descriptor();
}

StagedFile::~StagedFile()
{
    drop();
    if (m_folderSeen)
        noteOwnChanges(*m_folder);
}

std::optional<QByteArray> StagedFile::bytes()
{
    struct stat st;
    errno = 0;
    if (::fstat(m_file.fd(), &st) != 0)
        return std::nullopt;
    QByteArray all(st.st_size, Qt::Uninitialized);
    for (qsizetype at = 0; at < all.size();) {
        const ssize_t n = ::pread(m_file.fd(), all.data() + at, size_t(all.size() - at), at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return std::nullopt;
        }
        at += n;
    }
    return all;
}

bool StagedFile::writeOut()
{
    errno = 0;
    constexpr unsigned all = SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER;
    if (::sync_file_range(m_file.fd(), 0, 0, all) == 0)
        return true;
    // A file system that cannot write a file out alone syncs it whole.
    if (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP || errno == ESPIPE)
        return finish(true);
    m_errno = errno;
    return false;
}

bool StagedFile::finish(bool sync)
{
    errno = 0;
    if (sync && ::fsync(m_file.fd()) != 0) {
        m_errno = errno;
        return false;
    }
    return true;
}

bool StagedFile::takeNewName(const QByteArray &name)
{
    errno = 0;
    if (!(isNamed() ? takeName(*m_folder, m_name, name) : linkName(m_file.fd(), *m_folder, name)))
        return false;
    m_name = name;
    m_renamed = true;
    return true;
}

bool StagedFile::renameTo(const QByteArray &name)
{
    if (!ensureNamed())
        return false;
    errno = 0;
    if (::renameat(m_folder->fd(), m_name.constData(), m_folder->fd(), name.constData()) != 0)
        return false;
    m_name = name;
    m_renamed = true;
    return true;
}

} // namespace tovaq
