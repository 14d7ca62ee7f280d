#include "platform/KeptBackup.h"

#include "platform/OpenFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tovaq {

namespace {

// Follows the staging files' own prefix, so the sweep finds them.
const QString KeptPrefix = QStringLiteral(".~tovaq.kept.");

// The file a kept backup's name stands for, and its inode; an empty path
// when the name is not a kept backup's.
struct KeptFor {
    QString path;
    ino_t inode = 0;
};

KeptFor keptFor(const QString &path)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (!name.startsWith(KeptPrefix))
        return {};
    const qsizetype dot = name.indexOf(u'.', KeptPrefix.size());
    bool number = false;
    const ino_t inode = name.mid(KeptPrefix.size(), dot - KeptPrefix.size()).toULongLong(&number);
    if (dot < 0 || !number)
        return {};
    return {info.dir().filePath(name.mid(dot + 1)), inode};
}

} // namespace

QString keptBackupPath(const QString &target, ino_t inode)
{
    const QFileInfo info(target);
    return info.dir().filePath(KeptPrefix + QString::number(inode) + u'.' + info.fileName());
}

QString keptBackupPattern(ino_t inode) { return KeptPrefix + QString::number(inode) + QStringLiteral(".*"); }

bool putBackBytes(int backup, int target)
{
    return ::ftruncate(target, 0) == 0 && ::lseek(target, 0, SEEK_SET) == 0 && copyContent(backup, target) &&
           ::fsync(target) == 0;
}

bool putBackIfKept(int fd, const QString &path, int held)
{
    const KeptFor kept = keptFor(path);
    if (kept.path.isEmpty())
        return true;
    if (held >= 0)
        return putBackBytes(fd, held);
    // Where the file is (a name made a link since is no longer it), the
    // backup's file when it is still the one of that inode.
    const Descriptor file(
        ::open(QFile::encodeName(kept.path).constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (file.fd() < 0)
        return errno == ENOENT || errno == ELOOP;
    struct stat target, backup;
    if (::fstat(file.fd(), &target) != 0 || ::fstat(fd, &backup) != 0)
        return false;
    if (!S_ISREG(target.st_mode) || target.st_ino != kept.inode || target.st_dev != backup.st_dev)
        return true;
    // A program writing the file in place now holds its lock, and puts the
    // backup back itself before it writes.
    return ::flock(file.fd(), LOCK_EX | LOCK_NB) == 0 && putBackBytes(fd, file.fd());
}

} // namespace tovaq
