#include "platform/InPlaceWrite.h"

#include "platform/CopyAccess.h"
#include "platform/FileLock.h"
#include "platform/FolderSweep.h"
#include "platform/HiddenNames.h"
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

// The numbers a visible copy's name has room for.
constexpr int MostCopies = 999;

// Where the old bytes of `target` are kept while it is written.
QString keptPath(const QFileInfo &target, const QString &token)
{
    return target.dir().filePath(keptFileName(target.fileName(), token));
}

// Whether the folder of `target` takes both names its old bytes may need,
// hidden under `token` and in sight.
bool roomForKeptNames(const QFileInfo &target, const QString &token)
{
    const long most = ::pathconf(QFile::encodeName(target.absolutePath()).constData(), _PC_NAME_MAX);
    const auto fits = [most](const QString &name) {
        return most <= 0 || QFile::encodeName(name).size() <= most;
    };
    return fits(QFileInfo(keptPath(target, token)).fileName()) &&
           fits(visibleCopyName(target.fileName(), MostCopies));
}

// The old bytes of the open file `fd` into the staging file, synced when
// asked, then under the kept copy's name; that name, empty (errno set) when
// a step failed.
QString keepOldBytes(int fd, const QFileInfo &target, StagedFile &staged, bool sync)
{
    const QString kept = keptPath(target, staged.token());
    if (!copyContent(fd, staged.handle()) || !staged.finish(sync) || !staged.renameTo(kept))
        return QString();
    if (!sync || syncFolder(target.absolutePath(), fd))
        return kept;
    // The file is not written, so the copy must not stay to say it was cut short.
    const int error = errno;
    ::unlink(QFile::encodeName(kept).constData());
    errno = error;
    return QString();
}

// Removes the kept copy once its file no longer needs it; synced, so that a
// power cut after the save does not bring it back as the copy of a write
// that was cut short.
void dropKept(const QString &kept, const QFileInfo &target, int fd, bool sync)
{
    ::unlink(QFile::encodeName(kept).constData());
    if (sync)
        syncFolder(target.absolutePath(), fd);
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
    if (!roomForKeptNames(info, staged.token()))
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
        dropKept(kept, info, file.fd(), sync);
        return {};
    }
    const int error = errno;
    return failed(error, putBack(file.fd(), kept, info, staged, error));
}

} // namespace tovaq
