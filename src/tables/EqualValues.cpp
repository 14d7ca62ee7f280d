/*
 * Finds, for each item, the first (or last) item holding an equal value. Items with a value are
 * split into groups by their hash modulo the group count, so equal values always land in the same
 * group. Each group is then searched on its own thread with a linear-probing table. Every item
 * belongs to exactly one group, so each thread writes only its own entries of standing.
 */
#include "tables/EqualValues.h"

#include "platform/Parallel.h"

#include <bit>

namespace tovaq {

namespace {

struct Slot {
    // The hash is kept in the slot so that equal() is called only when the hashes match.
    std::uint64_t hash = 0;
    // An item of -1 marks an empty slot.
    qsizetype item = -1;
};

} // namespace

std::vector<qsizetype> representatives(const std::vector<std::uint64_t> &hashes,
                                       const std::function<bool(qsizetype)> &hasValue,
                                       const std::function<bool(qsizetype, qsizetype)> &equal, bool fromLast)
{
    const qsizetype n = static_cast<qsizetype>(hashes.size());
    std::vector<qsizetype> standing(static_cast<size_t>(n), -1);
    // Fewer than 4096 items use one group; larger inputs use one group per worker.
    const qsizetype groups = n < 4096 ? 1 : workerCount();
    // Each item's group (-1: no value), so hasValue is asked once an item.
    std::vector<int> groupOf(static_cast<size_t>(n));
    forEachRange(n, 4096, [&](qsizetype begin, qsizetype end) {
        for (qsizetype i = begin; i < end; ++i)
            groupOf[static_cast<size_t>(i)] =
                hasValue(i)
                    ? static_cast<int>(hashes[static_cast<size_t>(i)] % static_cast<std::uint64_t>(groups))
                    : -1;
    });
    // The items of every group, in index order, one group after another.
    std::vector<qsizetype> starts(static_cast<size_t>(groups) + 1, 0);
    for (const int g : groupOf)
        if (g >= 0)
            ++starts[static_cast<size_t>(g) + 1];
    for (qsizetype g = 0; g < groups; ++g)
        starts[static_cast<size_t>(g) + 1] += starts[static_cast<size_t>(g)];
    std::vector<qsizetype> items(static_cast<size_t>(starts.back()));
    {
        std::vector<qsizetype> next(starts.begin(), starts.end() - 1);
        for (qsizetype i = 0; i < n; ++i)
            if (const int g = groupOf[static_cast<size_t>(i)]; g >= 0)
                items[static_cast<size_t>(next[static_cast<size_t>(g)]++)] = i;
    }
    forEachPart(groups, [&](qsizetype g) {
        const qsizetype from = starts[static_cast<size_t>(g)];
        const qsizetype count = starts[static_cast<size_t>(g) + 1] - from;
        // The table holds more than twice the group's items, rounded up to a power of two so that
        // masking works; for example, a count of 5 gives 26, rounded to 32.
        const size_t size = std::bit_ceil(static_cast<size_t>(2 * count + 16));
        std::vector<Slot> seen(size);
        for (qsizetype k = 0; k < count; ++k) {
            // With fromLast the group is walked backwards, so the highest index is inserted first
            // and stands for its value.
            const qsizetype i = items[static_cast<size_t>(from + (fromLast ? count - 1 - k : k))];
            const std::uint64_t h = hashes[static_cast<size_t>(i)];
            // Probing starts from the hash's high half, while the group came from the hash modulo
            // groups. The table always has empty slots, so the loop always ends.
            for (size_t s = (h >> 32) & (size - 1);; s = (s + 1) & (size - 1)) {
                Slot &slot = seen[s];
                if (slot.item < 0) {
                    slot = {h, i};
                    // The first item inserted for a value stands for itself.
                    standing[static_cast<size_t>(i)] = i;
                    break;
                }
                if (slot.hash == h && equal(slot.item, i)) {
                    standing[static_cast<size_t>(i)] = slot.item;
                    break;
                }
            }
        }
    });
    return standing;
}

} // namespace tovaq
