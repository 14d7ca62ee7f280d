#include "platform/writer/NewFile.h"

#include "platform/writer/HiddenNames.h"
#include "platform/writer/OpenFile.h"
#include "platform/writer/StagedFile.h"
#include "platform/writer/WriteFailure.h"

#include <QFile>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tovaq {

namespace {

// Whether this user may remove the name `from` from its folder (errno set
// when not): a folder with the sticky bit lets only the file's owner, the
// folder's owner and an administrator remove a name.
bool mayRemoveName(const Folder &folder, const QByteArray &from)
{
    struct stat dir, file;
    if (::fstat(folder.fd(), &dir) != 0 ||
        ::fstatat(folder.fd(), from.constData(), &file, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    const uid_t me = ::geteuid();
    if (!(dir.st_mode & S_ISVTX) || me == 0 || me == dir.st_uid || me == file.st_uid)
        return true;
    errno = EPERM;
    return false;
}

// Where the file system has no rename that never replaces: a link, which
// fails when the name is taken, then the old name goes. A link is made only
// where the old name may go, so the file never keeps two names.
bool linkThenUnlink(const Folder &folder, const QByteArray &from, const QByteArray &to)
{
    if (!mayRemoveName(folder, from))
        return false;
    if (::linkat(folder.fd(), from.constData(), folder.fd(), to.constData(), 0) != 0) {
        if (errno == EPERM || errno == ENOSYS)
            errno = EOPNOTSUPP;
        return false;
    }
    if (::unlinkat(folder.fd(), from.constData(), 0) == 0)
        return true;
    const int error = errno;
    ::unlinkat(folder.fd(), to.constData(), 0);
    errno = error;
    return false;
}

NewFile notWritten(int error, const QString &reason)
{
    NewFile none;
    none.errorNumber = error;
    none.reason = reason;
    return none;
}

NewFile notWritten(int error) { return notWritten(error, writeFailureReason(error)); }

// Tries nameAt(first), nameAt(first + 1), ... with `take` until one is
// taken or a try fails for another reason than a name already taken.
NewFile firstFree(const Folder &folder, const NameAt &nameAt, int first,
                  const std::function<bool(const QByteArray &name)> &take)
{
    for (int n = first;; ++n) {
        const QByteArray name = nameAt(n);
        errno = 0;
        if (take(name))
            return {folder.shownFilePath(name), 0, n, name, QString()};
        if (errno != EEXIST) {
            // The names before the n-th are taken: a caller may start there
            // next time.
            NewFile none = notWritten(errno ? errno : EIO);
            none.number = n;
            return none;
        }
    }
}

} // namespace

bool takeName(const Folder &folder, const QByteArray &from, const QByteArray &target)
{
    if (::renameat2(folder.fd(), from.constData(), folder.fd(), target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    return linkThenUnlink(folder, from, target);
}

NewFile moveFreely(const Folder &folder, const QByteArray &from, const NameAt &nameAt, int first)
{
    return firstFree(folder, nameAt, first,
                     [&](const QByteArray &name) { return takeName(folder, from, name); });
}

bool linkName(int fd, const Folder &folder, const QByteArray &name)
{
    const QByteArray file = placePath(fd);
    return ::linkat(AT_FDCWD, file.constData(), folder.fd(), name.constData(), AT_SYMLINK_FOLLOW) == 0;
}

NewFile linkFreely(int fd, const Folder &folder, const NameAt &nameAt, int first)
{
    return firstFree(folder, nameAt, first,
                     [&](const QByteArray &name) { return linkName(fd, folder, name); });
}

NewFile writeNewFile(const QString &folder, QByteArrayView bytes, const std::function<QString(int)> &nameAt)
{
    // A name of the program's own shapes would be swept away.
    if (isStagingName(nameAt(1)))
        return notWritten(EINVAL, stagingNameReason());
    StagedFile staged(folder, QString(), StagedAccess::AsNewFile);
    if (!staged.isOpen())
        return notWritten(staged.creationError(), staged.creationReason());
    if (!writeAll(staged.handle(), bytes) || !staged.finish(true))
        return notWritten(errno);
    const NewFile named = staged.nameFreely([&](int n) { return QFile::encodeName(nameAt(n)); });
    if (!named.path.isEmpty())
        syncFolder(staged.folder().fd(), staged.handle());
    return named;
}

} // namespace tovaq
