#include "tables/EqualValues.h"

#include "platform/Parallel.h"

#include <bit>

namespace tovaq {

namespace {

struct Slot {
    std::uint64_t hash = 0;
    qsizetype item = -1;
};

} // namespace

std::vector<qsizetype> representatives(const std::vector<std::uint64_t> &hashes,
                                       const std::function<bool(qsizetype)> &hasValue,
                                       const std::function<bool(qsizetype, qsizetype)> &equal, bool fromLast)
{
    const qsizetype n = static_cast<qsizetype>(hashes.size());
    std::vector<qsizetype> standing(static_cast<size_t>(n), -1);
    const std::uint64_t groups = n < 4096 ? 1 : static_cast<std::uint64_t>(workerCount());
    forEachPart(static_cast<qsizetype>(groups), [&](qsizetype g) {
        const auto mine = [&](qsizetype i) {
            return hasValue(i) && hashes[static_cast<size_t>(i)] % groups == static_cast<std::uint64_t>(g);
        };
        qsizetype count = 0;
        for (qsizetype i = 0; i < n; ++i)
            count += mine(i) ? 1 : 0;
        const size_t size = std::bit_ceil(static_cast<size_t>(2 * count + 16));
        std::vector<Slot> seen(size);
        for (qsizetype k = 0; k < n; ++k) {
            const qsizetype i = fromLast ? n - 1 - k : k;
            if (!mine(i))
                continue;
            const std::uint64_t h = hashes[static_cast<size_t>(i)];
            for (size_t s = (h >> 32) & (size - 1);; s = (s + 1) & (size - 1)) {
                Slot &slot = seen[s];
                if (slot.item < 0) {
                    slot = {h, i};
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
