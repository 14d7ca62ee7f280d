#pragma once

#include <dlfcn.h>
#include <fcntl.h>

#include <cerrno>
#include <cstdarg>

namespace tovaq::test {

// What a test's stand-in for the C library's openat does with the call's
// further arguments `rest`: a file without a name (O_TMPFILE) fails with
// `unnamedFailure` when it is set, as on a file system that offers none;
// everything else goes to the C library's own openat.
inline int openAtUnless(int unnamedFailure, int folder, const char *name, int flags, va_list rest)
{
    const mode_t mode = (flags & (O_CREAT | __O_TMPFILE)) ? va_arg(rest, mode_t) : 0;
    if (unnamedFailure && (flags & O_TMPFILE) == O_TMPFILE) {
        errno = unnamedFailure;
        return -1;
    }
    static const auto real =
        reinterpret_cast<int (*)(int, const char *, int, ...)>(dlsym(RTLD_NEXT, "openat"));
    return real(folder, name, flags, mode);
}

} // namespace tovaq::test
