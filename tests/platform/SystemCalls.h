#pragma once

#include <functional>

// Stand-ins for the C library's flock in this binary: it calls the real one
// unless a test sets how it fails, or a step to run before it.
namespace tovaq::test {

// Set, every flock fails with it, as on a file system that offers no locks.
extern int flockFailure;
// Set, runs before each flock, with the file it locks: another program's
// step at that moment.
extern std::function<void(int fd)> beforeFlock;

} // namespace tovaq::test
