#pragma once

#include <chrono>

// The locks of a file that is written in place (a save of a file with other
// names, an append): two programs writing it take turns. The file is locked
// both ways programs lock files here: as a whole (flock), and by a record
// lock over all of it (fcntl, lockf), taken for the open file rather than
// the process, so it never clashes with the first and no other descriptor
// of the program lets it go. Another program that keeps either lock is
// waited for a few seconds, never for ever: the write then fails with the
// reason, and the file is left as it was.
namespace tovaq {

// How long a write waits for another program to let go of the file.
constexpr std::chrono::milliseconds LockWaitLimit{5000};

// Takes both locks of the open file `fd` for writing, waiting up to
// LockWaitLimit. True once it holds them; a kind of lock the file system
// does not offer (some network mounts) is gone without. False (errno
// EWOULDBLOCK) when another program held one all that time, and then it
// holds neither.
bool lockFile(int fd);

} // namespace tovaq
