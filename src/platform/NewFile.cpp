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

// Gives the staged file the name `target` unless a file has it (EEXIST).
// A file system without hard links (EPERM, EOPNOTSUPP) renames it there
// instead, by a rename that does not replace; one that offers neither fails
// with EOPNOTSUPP.
bool takeName(const QString &staged, const QString &target)
{
    const QByteArray from = QFile::encodeName(staged), to = QFile::encodeName(target);
    if (::link(from.constData(), to.constData()) == 0)
        return true;
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS)
        return false;
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EINVAL || errno == ENOSYS)
        errno = EOPNOTSUPP;
    return false;
}

} // namespace

NewFile nameFreely(const QString &from, const std::function<QString(int)> &pathAt)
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
    return nameFreely(staged.path(), [&](int n) { return dir.filePath(nameAt(n)); });
}

} // namespace tovaq
