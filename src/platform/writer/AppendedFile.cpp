#include "platform/writer/AppendedFile.h"

#include "platform/writer/FileLock.h"
#include "platform/writer/FolderWalk.h"
#include "platform/writer/HiddenNames.h"
#include "platform/writer/OpenFile.h"
#include "platform/writer/WriteFailure.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tovaq {

namespace {

// How many times a file put in the name while this append waited for the
// lock is opened anew before the append gives up.
constexpr int Attempts = 8;

// Appends to the open file `fd`, locked; a failure cuts it back.
Failure appendLocked(const QString &path, int fd, QByteArrayView bytes)
{
    struct stat before {};
    if (::fstat(fd, &before) != 0)
        return writeFailure(path, errno);
    if (writeAll(fd, bytes) && ::fsync(fd) == 0)
        return std::nullopt;
    const int error = errno;
    // Under the lock no other append has come since, so the size before is
    // where this one began.
    if (::ftruncate(fd, before.st_size) != 0)
        return writeFailure(path, error) + QStringLiteral("；文件末尾留下了没有写完的内容");
    return writeFailure(path, error);
}

// The file at its place, opened to append, or made when there is none: only
// a regular file is opened, once it is known to be one (a named pipe is
// never opened, nor a device), and a link put in its name since the walk is
// not followed. Closed (errno EAGAIN) when the name changed under it.
Descriptor openToAppend(const Place &place, struct stat *file)
{
    Descriptor opened = openRegular(place.folder.fd(), place.name, O_WRONLY | O_APPEND, file);
    if (!opened.isOpen() && errno == ENOENT) {
        opened = Descriptor(::openat(place.folder.fd(), place.name.constData(),
                                     O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (!opened.isOpen() && errno == EEXIST)
            errno = EAGAIN;
    } else if (!opened.isOpen() && S_ISLNK(file->st_mode)) {
        errno = EAGAIN;
    }
    return opened;
}

// Why the file `file` at `place` takes no line, as it stands: not a regular
// file, one no one may write, or one a stranger made first in a sticky
// folder open to everyone. Empty when it may take one.
QString appendRefusal(const Place &place, const struct stat &file)
{
    if (const QString refused = refusalReason(file); !refused.isEmpty())
        return refused;
    return strangersFileReason(place.folder.fd(), file, place.folder.shownFilePath(place.name));
}

} // namespace

// The path is walked as a save walks it, so a stranger's link in or below a
// shared sticky folder refuses the append too. The file is looked at before
// it is opened (a read-only file is refused with its reason) and again once
// it is locked, in case another file took its name in between.
Failure appendBytes(const QString &path, QByteArrayView bytes)
{
    // A file put in the name while the append waits does not start the wait
    // anew.
    LockWait wait;
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        const Place place = placeOf(path);
        if (place.error)
            return writeFailureWith(path, place.reason);
        // A sweep would take a file of the program's own shapes for a
        // leftover.
        if (isStagingName(place.name))
            return writeFailureWith(path, stagingNameReason());
        struct stat file {};
        errno = 0;
        const Descriptor opened = openToAppend(place, &file);
        // Looking at the file for a refusal may change errno.
        const int openError = errno;
        if (!opened.isOpen() && openError == EAGAIN)
            continue;
        if (file.st_mode && !appendRefusal(place, file).isEmpty())
            return writeFailureWith(path, appendRefusal(place, file));
        if (!opened.isOpen())
            return writeFailure(path, openError);
        if (::fstat(opened.fd(), &file) != 0)
            return writeFailure(path, errno);
        if (!appendRefusal(place, file).isEmpty())
            return writeFailureWith(path, appendRefusal(place, file));
        // The appends of other programs end first.
        if (!lockFile(opened.fd(), wait))
            return writeFailure(path, errno);
        // Another program may have put a new file in the name meanwhile (a
        // save by rename): the line goes into the file the name shows.
        if (sameFile(opened.fd(), place.folder.fd(), place.name))
            return appendLocked(path, opened.fd(), bytes);
    }
    return writeFailureWith(path, QStringLiteral("（文件的名称一再被换成别的文件）"));
}

} // namespace tovaq
