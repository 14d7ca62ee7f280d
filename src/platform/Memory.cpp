#include "platform/Memory.h"

#include <cstdint>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>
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

void preferLargePages(void *data, std::size_t bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t Large = std::uintptr_t(2) << 20;
    const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(data) + Large - 1) & ~(Large - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(Large - 1);
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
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
