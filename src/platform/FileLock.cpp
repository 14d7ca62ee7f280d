/*
 * Takes a file's exclusive lock by polling a non-blocking flock every 20 ms, until it gets the
 * lock or the wait limit passes.
 */
#include "platform/FileLock.h"

#include <sys/file.h>

#include <cerrno>
#include <thread>

namespace tovaq {

namespace {

constexpr std::chrono::milliseconds RetryAfter{20};

} // namespace

bool lockFile(int fd)
{
    const auto until = std::chrono::steady_clock::now() + LockWaitLimit;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return true;
        // Any other error, such as a file system without locks, lets the write go on unlocked.
        if (errno != EWOULDBLOCK && errno != EINTR)
            return true;
        if (std::chrono::steady_clock::now() >= until) {
            // Otherwise an EINTR from the last try could be the reason given.
            errno = EWOULDBLOCK;
            return false;
        }
        std::this_thread::sleep_for(RetryAfter);
    }
}

} // namespace tovaq
