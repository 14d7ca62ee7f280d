#include "platform/Memory.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace tovaq {

namespace {

// The address ranges asked for large pages since the last trim. Once their
// buffers are freed they are plain heap, so the request is taken back before
// the heap is trimmed: the kernel would otherwise fill the trimmed holes
// again with whole large pages.
class LargePageRanges {
public:
    void add(std::uintptr_t begin, std::uintptr_t end)
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        m_ranges.emplace_back(begin, end);
    }
    void takeBack()
    {
        const std::lock_guard<std::mutex> lock(m_lock);
#if defined(__linux__) && defined(MADV_NOHUGEPAGE)
        for (const auto &[begin, end] : m_ranges)
            madvise(reinterpret_cast<void *>(begin), end - begin, MADV_NOHUGEPAGE);
#endif
        m_ranges.clear();
    }

private:
    std::mutex m_lock;
    std::vector<std::pair<std::uintptr_t, std::uintptr_t>> m_ranges;
};

LargePageRanges &largePageRanges()
{
    static LargePageRanges ranges;
    return ranges;
}

// Gives every page the heaps hold free back to the system.
void trimHeaps()
{
#if defined(__GLIBC__)
    largePageRanges().takeBack();
    malloc_trim(0);
#endif
}

} // namespace

void reuseFreedMemory()
{
#if defined(__GLIBC__)
    // Buffers up to 1 GiB come from the heap and stay there when freed; up to
    // KeptForReuse of free heap top is kept before it is trimmed. Fresh pages
    // cost several milliseconds a MiB on the machines the program runs on, so
    // the next operation's listing reuses the last one's pages; what is kept
    // goes back once no operation followed for a while. A bigger freed block,
    // a split's listing, goes back at once: kept, it would stay resident
    // beside what the next operation builds and raise its peak.
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(KeptForReuse));
#endif
}

void preferLargePages(void *data, std::size_t bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t Large = std::uintptr_t(2) << 20;
    const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(data) + Large - 1) & ~(Large - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(Large - 1);
    if (end > begin && madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE) == 0)
        largePageRanges().add(begin, end);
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
        trimHeaps();
#endif
}

void releaseFreedMemoryBeside(std::size_t bytes)
{
#if defined(__GLIBC__)
    // Below this a trim gives back little beside the block, and the pages it
    // gives back are fresh ones when the heap hands them out again.
    constexpr size_t Big = std::size_t(32) << 20;
    if (bytes >= Big && mallinfo2().fordblks >= Big)
        trimHeaps();
#else
    (void)bytes;
#endif
}

void releaseFreedMemoryWhenIdle()
{
    // One timer for the program, a child of the application, so it goes with it.
    static QPointer<QTimer> timer;
    if (!timer) {
        if (!QCoreApplication::instance())
            return;
        timer = new QTimer(QCoreApplication::instance());
        timer->setSingleShot(true);
        timer->setInterval(FreedMemoryIdleMs);
        QObject::connect(timer, &QTimer::timeout, &trimHeaps);
    }
    timer->start();
}

} // namespace tovaq
