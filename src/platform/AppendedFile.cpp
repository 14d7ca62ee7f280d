#include "platform/AppendedFile.h"

#include "platform/FileLock.h"
#include "platform/OpenFile.h"
#include "platform/WriteFailure.h"

#include <QFile>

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

} // namespace

// The file is looked at before it is opened (a named pipe is never opened
// for writing, a read-only file is refused with its reason) and again once
// it is open, which never waits, in case it was replaced in between.
Failure appendBytes(const QString &path, QByteArrayView bytes)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat file;
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        if (::stat(name.constData(), &file) == 0 && !refusalReason(file).isEmpty())
            return writeFailureWith(path, refusalReason(file));
        const Descriptor opened(
            ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666));
        if (opened.fd() < 0 || ::fstat(opened.fd(), &file) != 0)
            return writeFailure(path, errno);
        if (!refusalReason(file).isEmpty())
            return writeFailureWith(path, refusalReason(file));
        // The appends of other programs end first.
        if (!lockFile(opened.fd()))
            return writeFailure(path, errno);
        // Another program may have put a new file in the name meanwhile (a
        // save by rename): the line goes into the file the name shows.
        if (sameFile(opened.fd(), path))
            return appendLocked(path, opened.fd(), bytes);
    }
    return writeFailure(path, EWOULDBLOCK);
}

} // namespace tovaq
