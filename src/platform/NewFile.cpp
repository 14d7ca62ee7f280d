#include "platform/NewFile.h"

#include "platform/OpenFile.h"
#include "platform/StagedFile.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

namespace tovaq {

namespace {

// Where the file system has no rename that never replaces: a link, which
// fails when the name is taken, then the old name goes. Where that cannot
// go, the new name goes again, so the file keeps one name.
bool linkThenUnlink(const QByteArray &from, const QByteArray &to)
{
    if (::link(from.constData(), to.constData()) != 0) {
        if (errno == EPERM || errno == ENOSYS)
            errno = EOPNOTSUPP;
        return false;
    }
    if (::unlink(from.constData()) == 0)
        return true;
    const int error = errno;
    ::unlink(to.constData());
    errno = error;
    return false;
}

// Gives the file `from` the name `target` unless a file has it (EEXIST).
bool takeName(const QString &from, const QString &target)
{
    const QByteArray source = QFile::encodeName(from), name = QFile::encodeName(target);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, name.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    return linkThenUnlink(source, name);
}

} // namespace

NewFile moveFreely(const QString &from, const std::function<QString(int)> &pathAt)
{
    for (int n = 1;; ++n) {
        const QString target = pathAt(n);
        errno = 0;
        if (takeName(from, target))
            return {target, 0};
        if (errno != EEXIST)
            return {QString(), errno};
    }
}

NewFile writeNewFile(const QString &folder, QByteArrayView bytes, const std::function<QString(int)> &nameAt)
{
    StagedFile staged(folder);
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
