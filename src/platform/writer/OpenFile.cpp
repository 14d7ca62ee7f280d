/*
 * Wraps raw descriptors for the writer: Descriptor owns a descriptor and closes it when it goes,
 * and the free functions write, copy, digest, compare and open files through such descriptors.
 * Every write goes through writeSome, which uses a process-wide function that a WriteSeam installs
 * and clears, so a test's write replaces it for all callers at once. openRegular and placePath
 * work together: a file is first held as a place, checked, then reopened through its /proc path.
 */
#include "platform/writer/OpenFile.h"

#include <QCryptographicHash>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace tovaq {

namespace {

DescriptorWrite &seam()
{
    // Function-local static, so it exists before any WriteSeam is made; while empty, writeSome
    // calls the plain write.
    static DescriptorWrite write;
    return write;
}

ssize_t writeSome(int fd, QByteArrayView bytes)
{
    if (seam())
        return seam()(fd, bytes);
    return ::write(fd, bytes.data(), bytes.size());
}

} // namespace

WriteSeam::WriteSeam(DescriptorWrite write) { seam() = std::move(write); }

WriteSeam::~WriteSeam() { seam() = nullptr; }

Descriptor::~Descriptor()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

Descriptor &Descriptor::operator=(Descriptor &&other) noexcept
{
    // Without this check a self-move would close m_fd and then take -1 from itself, losing the
    // file.
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

bool writeAll(int fd, QByteArrayView bytes)
{
    while (!bytes.isEmpty()) {
        // Cleared so that a write returning -1 without setting errno is not mistaken for EINTR and
        // retried.
        errno = 0;
        const ssize_t written = writeSome(fd, bytes);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        // For example, 10 bytes of which 4 were written leave a view of the last 6 for the next
        // try.
        bytes = bytes.sliced(written);
    }
    return true;
}

bool copyContent(int from, int to)
{
    // Unlike digestOf, this moves the offset of `from` to its start, so the whole file is copied
    // wherever its offset stood.
    if (::lseek(from, 0, SEEK_SET) != 0)
        return false;
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const ssize_t n = ::read(from, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        // A read of 0 bytes is the end of the file and counts as success; a negative read fails
        // with errno set.
        if (n <= 0)
            return n == 0;
        if (!writeAll(to, QByteArrayView(buffer.data(), n)))
            return false;
    }
}

std::optional<QByteArray> digestOf(int fd)
{
    QCryptographicHash digest(QCryptographicHash::Sha256);
    std::vector<char> buffer(1 << 16);
    for (off_t at = 0;;) {
        // Reading at an explicit position leaves the descriptor's offset where the caller had it.
        const ssize_t n = ::pread(fd, buffer.data(), buffer.size(), at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            return digest.result();
        digest.addData(QByteArrayView(buffer.data(), n));
        at += n;
    }
}

QByteArray digestOf(QByteArrayView bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256); }

bool sameFile(int fd, int folder, const QByteArray &name)
{
    struct stat open, named;
    return ::fstat(fd, &open) == 0 && ::fstatat(folder, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

Descriptor openRegular(int folder, const QByteArray &name, int flags, struct stat *st, WithoutPlaces without)
{
    struct stat seen;
    struct stat &looked = st ? *st : seen;
    const Descriptor place(::openat(folder, name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!place.isOpen() || ::fstat(place.fd(), &looked) != 0)
        return Descriptor();
    if (!S_ISREG(looked.st_mode)) {
        errno = EINVAL;
        return Descriptor();
    }
    // Opened through the place, it is the very file looked at.
    Descriptor file(::open(placePath(place.fd()).constData(), (flags & ~O_NOFOLLOW) | O_CLOEXEC));
    // ENOENT here means the /proc path is missing; any other failure is returned as it is.
    if (file.isOpen() || errno != ENOENT)
        return file;
    if (without == WithoutPlaces::LeaveAlone) {
        errno = ENOSYS;
        return file;
    }
    // Without the system's list of open files (/proc), the name is opened
    // again, never through a link, and must still be the file looked at.
    file = Descriptor(::openat(folder, name.constData(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat opened;
    if (!file.isOpen() || ::fstat(file.fd(), &opened) != 0)
        return Descriptor();
    if (opened.st_dev != looked.st_dev || opened.st_ino != looked.st_ino) {
        errno = EINVAL;
        return Descriptor();
    }
    return file;
}

QByteArray placePath(int fd) { return "/proc/self/fd/" + QByteArray::number(fd); }

bool syncFolder(int folder, int there)
{
    // A folder held open to be read is synced as it is; one held as a mere
    // place is opened for it.
    if (::fsync(folder) == 0)
        return true;
    // EBADF comes from a folder held only as a place; opening "." through it gives a descriptor
    // that can be synced.
    if (errno == EBADF) {
        const Descriptor dir(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (dir.isOpen() && ::fsync(dir.fd()) == 0)
            return true;
    }
    if (there < 0 || (errno != EACCES && errno != EINVAL))
        return false;
    return ::syncfs(there) == 0;
}

} // namespace tovaq
