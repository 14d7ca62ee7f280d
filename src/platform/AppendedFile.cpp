#include "platform/AppendedFile.h"

#include "platform/AtomicFile.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tovaq {

namespace {

// An open file, closed when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

// Waits for the appends of other programs to end. Where the file system
// offers no locks (some network mounts) the append goes on without one; its
// one write in append mode still lands after the others.
void lockFile(int fd)
{
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
}

// Writes every byte and syncs them to the disk; false (errno set) when a step
// failed. A short write is followed by another, which tells the reason.
bool writeSynced(int fd, QByteArrayView bytes)
{
    while (!bytes.isEmpty()) {
        errno = 0;
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes = bytes.sliced(written);
    }
    return ::fsync(fd) == 0;
}

} // namespace

Failure appendBytes(const QString &path, QByteArrayView bytes)
{
    const Descriptor file(
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666));
    if (file.fd() < 0)
        return writeFailure(path, errno);
    lockFile(file.fd());
    struct stat before {};
    if (::fstat(file.fd(), &before) != 0)
        return writeFailure(path, errno);
    if (writeSynced(file.fd(), bytes))
        return std::nullopt;
    const int error = errno;
    // Under the lock no other append has come since, so the size before is
    // where this one began.
    if (::ftruncate(file.fd(), before.st_size) != 0)
        return writeFailure(path, error) + QStringLiteral("；文件末尾留下了没有写完的内容");
    return writeFailure(path, error);
}

} // namespace tovaq
