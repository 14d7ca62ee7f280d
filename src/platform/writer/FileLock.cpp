#include "platform/writer/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <thread>

namespace tovaq {

namespace {

constexpr std::chrono::milliseconds RetryAfter{20};

enum class Lock { Held, Busy, Unsupported };

Lock wholeFileLock(int fd)
{
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return Lock::Held;
        if (errno != EINTR)
            return errno == EWOULDBLOCK ? Lock::Busy : Lock::Unsupported;
    }
}

// A write lock on every byte of the file, now and as it grows.
Lock recordLock(int fd)
{
    struct flock all {};
    all.l_type = F_WRLCK;
    all.l_whence = SEEK_SET;
    for (;;) {
        if (::fcntl(fd, F_OFD_SETLK, &all) == 0)
            return Lock::Held;
        if (errno != EINTR)
            return errno == EAGAIN || errno == EACCES ? Lock::Busy : Lock::Unsupported;
    }
}

// Both locks or, while another program holds one, neither: a program that
// takes them the other way round is never kept waiting on this one.
bool lockBoth(int fd)
{
    const Lock whole = wholeFileLock(fd);
    if (whole == Lock::Busy)
        return false;
    if (recordLock(fd) != Lock::Busy)
        return true;
    if (whole == Lock::Held)
        ::flock(fd, LOCK_UN);
    return false;
}

} // namespace

bool lockFile(int fd)
{
    const auto until = std::chrono::steady_clock::now() + LockWaitLimit;
    while (!lockBoth(fd)) {
        if (std::chrono::steady_clock::now() >= until) {
            errno = EWOULDBLOCK;
            return false;
        }
        std::this_thread::sleep_for(RetryAfter);
    }
    return true;
}

} // namespace tovaq
