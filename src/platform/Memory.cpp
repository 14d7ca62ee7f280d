#include "platform/Memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tovaq {

void reuseFreedMemory()
{
#if defined(__GLIBC__)
    // Buffers up to 1 GiB come from the heap and stay there when freed; up to
    // 512 MiB of free heap top is kept before it is trimmed. Fresh pages cost
    // several milliseconds a MiB on the machines the program runs on, so the
    // next operation's listing reuses the last one's pages.
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
#endif
}

void releaseFreedMemory()
{
#if defined(__GLIBC__)
    // Trimming walks the whole heap and leaves the next operation fresh
    // pages: worth it only when an operation left more free than the next one
    // is likely to reuse, and never after a typed key.
    constexpr size_t WorthTrimming = 512u << 20;
    if (mallinfo2().fordblks >= WorthTrimming)
        malloc_trim(0);
#endif
}

} // namespace tovaq
