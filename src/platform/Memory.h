#pragma once

#include <cstddef>

// How the C library hands out memory to the program.
namespace tovaq {

// Keeps big freed buffers for reuse instead of returning them to the system
// at once: a table operation allocates and frees buffers of tens of MiB, and
// fresh pages cost far more than reused ones. What is kept goes back once the
// program is idle (releaseFreedMemoryWhenIdle). Called once at start-up.
void reuseFreedMemory();
// How much freed memory the heap keeps at its top for reuse. A freed block
// larger than this (a split's listing) goes back to the system at once.
inline constexpr std::size_t KeptForReuse = std::size_t(256) << 20;
// Asks for large pages (2 MiB) for the part of a big buffer about to be
// filled: fresh small pages cost several milliseconds a MiB on these
// machines, large pages a small part of that. Does nothing where unsupported.
void preferLargePages(void *data, std::size_t bytes);
// Gives the memory freed during an operation back to the system when it is
// more than the next one is likely to reuse (512 MiB).
void releaseFreedMemory();
// Called once a block of `bytes` was taken for a big listing: it has reused
// what it could of the memory the heaps held free, and what is left would stay
// resident beside it until the program is idle, adding to the operation's
// peak. That memory goes back to the system when both are big (32 MiB or more).
void releaseFreedMemoryBeside(std::size_t bytes);
// Gives all the memory the program freed back to the system once it has been
// idle for FreedMemoryIdleMs: called at the end of each operation and after a
// big text was handed out. A call before then starts the wait again, so a run
// of operations keeps reusing what the one before it freed, and the program
// keeps none of it once the run is over. Runs in the application's event
// loop; without an application it does nothing.
void releaseFreedMemoryWhenIdle();
inline constexpr int FreedMemoryIdleMs = 2000;

} // namespace tovaq
