#include "platform/InPlaceWrite.h"

#include "platform/CopyAccess.h"
#include "platform/FileLock.h"
#include "platform/FolderSweep.h"
#include "platform/HiddenNames.h"
#include "platform/NewFile.h"
#include "platform/OpenFile.h"
#include "platform/StagedFile.h"
#include "platform/WriteFailure.h"

#include <QDir>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tovaq {

namespace {

// The old bytes of the open file `fd` into the staging file, synced when
// asked, then under a kept copy's name, which takes a new token until it
// finds one no file has: no one who watches the folder foresees it, and a
// name taken first costs one more try; that name, empty (errno set) when a
// step failed.
QString keepOldBytes(int fd, const QFileInfo &target, StagedFile &staged, bool sync)
{
    if (!copyContent(fd, staged.handle()) || !staged.finish(sync))
        return QString();
    const QDir dir = target.dir();
    const qsizetype longest = longestName(dir.path());
    const NewFile named = moveFreely(staged.path(), [&](int) {
        return dir.filePath(keptFileName(target.fileName(), longest));
    });
    if (named.path.isEmpty()) {
        errno = named.errorNumber;
        return QString();
    }
    staged.movedAway();
    if (!sync || syncFolder(target.absolutePath(), fd))
        return named.path;
    // The file is not written, so the copy must not stay to say it was cut short.
    const int error = errno;
    ::unlink(QFile::encodeName(named.path).constData());
    errno = error;
    return QString();
}

// Removes the kept copy once its file no longer needs it; synced, so that a
// power cut after the save does not bring it back as the copy of a write
// that was cut short. False (errno set) when the folder could not be synced.
bool dropKept(const QString &kept, const QFileInfo &target, int fd, bool sync)
{
    ::unlink(QFile::encodeName(kept).constData());
    return !sync || syncFolder(target.absolutePath(), fd);
}

bool cut(int fd) { return ::ftruncate(fd, 0) == 0 && ::lseek(fd, 0, SEEK_SET) == 0; }

InPlaceResult failed(int error, const QString &reason) { return {false, error, reason}; }

InPlaceResult failed(int error) { return failed(error, writeFailureReason(error)); }

// After a write that failed part way: the old bytes back into the file
// written, or, where even they cannot go back, the kept copy where the user
// sees it. The reason names where the old bytes are when they are not back.
QString putBack(int fd, const QString &kept, const QFileInfo &target, StagedFile &staged, int error)
{
    if (cut(fd) && copyContent(staged.handle(), fd) && ::fsync(fd) == 0) {
        dropKept(kept, target, fd, true);
        return writeFailureReason(error);
    }
    const QString shown = revealCopy(kept, target.fileName());
    return writeFailureReason(error) +
           QStringLiteral("；文件原来的内容留在了 %1").arg(shown.isEmpty() ? kept : shown);
}

} // namespace

InPlaceResult writeInPlace(const QString &target, QByteArrayView bytes, StagedFile &staged, bool sync)
{
    const QFileInfo info(target);
    if (keptFileName(info.fileName(), longestName(info.absolutePath())).isEmpty())
        return failed(ENAMETOOLONG);
    // No link is followed and nothing waits on a named pipe: the file is the
    // regular one that was looked at, or nothing is written.
    errno = 0;
    const Descriptor file(
        ::open(QFile::encodeName(target).constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st;
    if (!file.isOpen() || ::fstat(file.fd(), &st) != 0)
        return failed(errno);
    if (const QString refused = refusalReason(st); !refused.isEmpty())
        return failed(0, refused);
    // Two windows writing one file in place take turns, as does any program
    // that locks the file while it writes it.
    if (!lockFile(file.fd()))
        return failed(errno);
    if (!giveCopyAccess(staged.handle(), file.fd()))
        return failed(errno);
    const QString kept = keepOldBytes(file.fd(), info, staged, sync);
    if (kept.isEmpty())
        return failed(errno);
    if (cut(file.fd()) && writeAll(file.fd(), bytes) && (!sync || ::fsync(file.fd()) == 0)) {
        if (dropKept(kept, info, file.fd(), sync))
            return {};
        return failed(errno, folderNotSyncedReason());
    }
    const int error = errno;
    return failed(error, putBack(file.fd(), kept, info, staged, error));
}

} // namespace tovaq
