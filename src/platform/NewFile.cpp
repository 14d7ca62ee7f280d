#include "platform/NewFile.h"

#include "platform/HiddenNames.h"
#include "platform/OpenFile.h"
#include "platform/StagedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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
bool mayRemoveName(const QString &from)
{
    struct stat dir, file;
    if (::stat(QFile::encodeName(QFileInfo(from).absolutePath()).constData(), &dir) != 0 ||
        ::lstat(QFile::encodeName(from).constData(), &file) != 0)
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
bool linkThenUnlink(const QString &from, const QString &to)
{
    if (!mayRemoveName(from))
        return false;
    const QByteArray source = QFile::encodeName(from), name = QFile::encodeName(to);
    if (::link(source.constData(), name.constData()) != 0) {
        if (errno == EPERM || errno == ENOSYS)
            errno = EOPNOTSUPP;
        return false;
    }
    if (::unlink(source.constData()) == 0)
        return true;
    const int error = errno;
    ::unlink(name.constData());
    errno = error;
    return false;
}

} // namespace

bool takeName(const QString &from, const QString &target)
{
    const QByteArray source = QFile::encodeName(from), name = QFile::encodeName(target);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, name.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    return linkThenUnlink(from, target);
}

NewFile moveFreely(const QString &from, const std::function<QString(int)> &pathAt, int first)
{
    for (int n = first;; ++n) {
        const QString target = pathAt(n);
        errno = 0;
        if (takeName(from, target))
            return {target, 0, n};
        if (errno != EEXIST)
            return {QString(), errno};
    }
}

NewFile writeNewFile(const QString &folder, QByteArrayView bytes, const std::function<QString(int)> &nameAt)
{
    // A name of the program's own shapes would be swept away.
    if (isStagingName(nameAt(1)))
        return {QString(), EINVAL};
    StagedFile staged(folder, QString(), StagedAccess::AsNewFile);
    if (!staged.isOpen())
        return {QString(), staged.creationError()};
    if (!writeAll(staged.handle(), bytes) || !staged.finish(true))
        return {QString(), errno};
    const QDir dir(folder);
    const NewFile named = moveFreely(staged.path(), [&](int n) { return dir.filePath(nameAt(n)); });
    if (named.path.isEmpty())
        return named;
    staged.movedAway();
    syncFolder(folder, staged.handle());
    return named;
}

} // namespace tovaq
