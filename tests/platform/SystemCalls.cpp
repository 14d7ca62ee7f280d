/*
 * Replaces flock for the test binary: it runs any beforeFlock step first, then fails with
 * flockFailure's errno if set, else calls the next flock.
 */
#include "SystemCalls.h"

#include <dlfcn.h>
#include <sys/file.h>

#include <cerrno>

namespace tovaq::test {

int flockFailure = 0;
std::function<void(int fd)> beforeFlock;

} // namespace tovaq::test

extern "C" int flock(int fd, int operation) noexcept
{
    using namespace tovaq::test;
    if (beforeFlock)
        beforeFlock(fd);
    if (flockFailure) {
        errno = flockFailure;
        return -1;
    }
    // Looked up once, skipping this definition.
    static const auto real = reinterpret_cast<int (*)(int, int)>(dlsym(RTLD_NEXT, "flock"));
    return real(fd, operation);
}
