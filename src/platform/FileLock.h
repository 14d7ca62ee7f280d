#pragma once

#include <chrono>

// The lock of a file that is written in place (a save of a file with other
// names, an append): two programs writing it take turns. Another program that
// keeps the lock is waited for a few seconds, never for ever: the write then
// fails with the reason, and the file is left as it was.
namespace tovaq {

// How long a write waits for another program to let go of the file.
constexpr std::chrono::milliseconds LockWaitLimit{5000};

// Takes the exclusive lock of the open file `fd`, waiting up to
// LockWaitLimit. True once it holds it, and where the file system offers no
// locks (some network mounts), so the write goes on without; false (errno
// EWOULDBLOCK) when another program held it all that time.
bool lockFile(int fd);

} // namespace tovaq
