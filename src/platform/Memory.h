#pragma once

// How the C library hands out memory to the program.
namespace tovaq {

// Keeps big freed buffers for reuse instead of returning them to the system
// at once: a table operation allocates and frees buffers of tens of MiB, and
// fresh pages cost far more than reused ones. Called once at start-up.
void reuseFreedMemory();
// Gives the memory freed during an operation back to the system when it is
// more than the program keeps for reuse (512 MiB).
void releaseFreedMemory();

} // namespace tovaq
