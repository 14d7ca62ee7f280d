/*
 * Writes, copies and checks files through their descriptors. Each write goes through writeSome,
 * which uses the function a live WriteSeam installed and ::write otherwise; writeAll builds on it
 * and copyContent on writeAll. Descriptor closes what it holds when it goes.
 */
#include "platform/OpenFile.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace tovaq {

namespace {

DescriptorWrite &seam()
{
    // One function for the whole program, empty until a WriteSeam sets it.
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

// Clearing it puts ::write back, so a seam lasts only as long as its WriteSeam.
WriteSeam::~WriteSeam() { seam() = nullptr; }

Descriptor::~Descriptor()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

Descriptor &Descriptor::operator=(Descriptor &&other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        // The other gives up its descriptor, so only one of them closes it.
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

bool writeAll(int fd, QByteArrayView bytes)
{
    while (!bytes.isEmpty()) {
        errno = 0;
        const ssize_t written = writeSome(fd, bytes);
        if (written < 0 && errno == EINTR)
            continue;
        // A write of zero bytes also ends it, errno as the write left it, 0 when it set none.
        if (written <= 0)
            return false;
        bytes = bytes.sliced(written);
    }
    return true;
}

bool copyContent(int from, int to)
{
    // Reads from the start whatever the position was, but writes at wherever `to` stands.
    if (::lseek(from, 0, SEEK_SET) != 0)
        return false;
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const ssize_t n = ::read(from, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n == 0;
        if (!writeAll(to, QByteArrayView(buffer.data(), n)))
            return false;
    }
}

bool sameFile(int fd, const QString &path)
{
    struct stat open, named;
    return ::fstat(fd, &open) == 0 && ::stat(QFile::encodeName(path).constData(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

bool syncFolder(const QString &folder, int there)
{
    const Descriptor dir(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.isOpen() && ::fsync(dir.fd()) == 0)
        return true;
    // When the folder could not be opened or synced for want of access or support, syncing the
    // whole file system of `there` stands in.
    if (there < 0 || (errno != EACCES && errno != EINVAL))
        return false;
    return ::syncfs(there) == 0;
}

} // namespace tovaq
