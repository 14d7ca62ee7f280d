#pragma once

#include <chrono>

// The locks of a file that is written in place (a save of a file with other
// names, an append): two programs writing it take turns. The file is locked
// both ways programs lock files here: as a whole (flock), and by a record
// lock over all of it (fcntl, lockf), taken for the open file rather than
// the process, so it never clashes with the first and no other descriptor
// of the program lets it go. A write waits its turn while other writers
// take turns at the file, however long they go on; where none has for a
// few seconds (a program keeps it without letting go, or programs that only
// read it take turns), the wait ends: the write then fails with the
// reason, and the file is left as it was.
namespace tovaq {

// How long a write waits while no other writer takes its turn at the file.
constexpr std::chrono::milliseconds LockWaitLimit{5000};

// Takes both locks of the open file `fd` for writing, waiting as long as
// other writers take turns at it (its locks change hands and it is
// written), and up to LockWaitLimit while none does. True once it holds
// them; a kind of lock the file system does not offer (some network
// mounts) is gone without. False (errno EWOULDBLOCK) when no writer took a
// turn all that time, and then it holds neither.
bool lockFile(int fd);

} // namespace tovaq
