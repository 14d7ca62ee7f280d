#include "platform/Memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tovaq {

void reuseFreedMemory()
{
#if defined(__GLIBC__)
    // Buffers up to 1 GiB come from the heap and stay there when freed; up to
    // 128 MiB of free heap top is kept before it is trimmed.
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
#endif
}

void releaseFreedMemory()
{
#if defined(__GLIBC__)
    // Trimming walks the whole heap: worth it after an operation that freed
    // big buffers, not after every typed key.
    constexpr size_t WorthTrimming = 64u << 20;
    if (mallinfo2().fordblks >= WorthTrimming)
        malloc_trim(0);
#endif
}

} // namespace tovaq
