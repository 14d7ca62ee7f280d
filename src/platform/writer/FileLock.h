#pragma once

#include <chrono>
#include <optional>

// The locks of a file that is written in place (a save of a file with other
// names, an append): two programs writing it take turns. The file is locked
// both ways programs lock files here: as a whole (flock), and by a record
// lock over all of it (fcntl, lockf), taken for the open file rather than
// the process, so it never clashes with the first and no other descriptor
// of the program lets it go. A write waits its turn while other writers
// take turns at the file; where none has for a few seconds (a program keeps
// it without letting go, or programs that only read it take turns), and in
// any case once it has waited LockWaitBound in all, the wait ends: the write
// then fails with the reason, and the file is left as it was.
namespace tovaq {

// How long a write waits while no other writer takes its turn at the file.
constexpr std::chrono::milliseconds LockWaitLimit{5000};
// How long a write waits at most in all, however others lock and write the
// file: who takes turns at it cannot always be told from outside.
constexpr std::chrono::milliseconds LockWaitBound{30000};

// Takes both locks of the open file `fd` for writing, waiting as long as
// other writers take turns at it (the writers it was waiting for let go,
// another holds it to write, and it is written), up to LockWaitLimit while
// none does, and up to the bound in force (LockWaitBound) in all. True once
// it holds them; a kind of lock the file system does not offer (some network
// mounts) is gone without. False (errno EWOULDBLOCK) when it waited that
// long, and then it holds neither.
bool lockFile(int fd);

// A wait for the locks of the files a name holds one after another (another
// program may put a new file in the name while a write waits): when it
// began, and since when it has waited with no writer taking a turn, over all
// of them.
struct LockWait {
    std::optional<std::chrono::steady_clock::time_point> began;
    std::optional<std::chrono::steady_clock::time_point> since;
};
// The same, with the wait `wait` going on from the files waited for before.
bool lockFile(int fd, LockWait &wait);

// Sets the bound of every wait for a file's locks until the guard ends:
// tests put a shorter one in the place of LockWaitBound.
class LockWaitBoundSeam {
public:
    explicit LockWaitBoundSeam(std::chrono::milliseconds bound);
    ~LockWaitBoundSeam();
    LockWaitBoundSeam(const LockWaitBoundSeam &) = delete;
    LockWaitBoundSeam &operator=(const LockWaitBoundSeam &) = delete;

private:
    std::chrono::milliseconds m_before;
};

} // namespace tovaq
