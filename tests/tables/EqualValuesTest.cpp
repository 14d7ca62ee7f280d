#include "tables/EqualValues.h"

#include <gtest/gtest.h>

#include <map>

using namespace tovaq;

namespace {

// Items whose values repeat and whose hashes collide across unequal values,
// some without a value, few and many (many are searched in groups side by
// side): each must stand for the first (or last) item of its value.
TEST(EqualValues, EachItemStandsForTheFirstOrLastOfItsValue)
{
    for (const qsizetype n : {qsizetype(0), qsizetype(1), qsizetype(50), qsizetype(4095), qsizetype(20000)})
        for (const bool fromLast : {false, true}) {
            const auto value = [](qsizetype i) { return (i * 7919) % 97; };
            const auto hasValue = [](qsizetype i) { return i % 11 != 3; };
            std::vector<std::uint64_t> hashes(static_cast<size_t>(n));
            for (qsizetype i = 0; i < n; ++i) // 97 values share 13 hashes; items without one hold junk
                hashes[static_cast<size_t>(i)] =
                    hasValue(i) ? (static_cast<std::uint64_t>(value(i) % 13) * 0x9E3779B97F4A7C15ull) : i;
            std::map<qsizetype, qsizetype> expectedOf;
            for (qsizetype k = 0; k < n; ++k) {
                const qsizetype i = fromLast ? n - 1 - k : k;
                if (hasValue(i))
                    expectedOf.try_emplace(value(i), i);
            }
            const std::vector<qsizetype> got = representatives(
                hashes, hasValue, [&](qsizetype i, qsizetype j) { return value(i) == value(j); }, fromLast);
            ASSERT_EQ(got.size(), static_cast<size_t>(n));
            for (qsizetype i = 0; i < n; ++i)
                ASSERT_EQ(got[static_cast<size_t>(i)], hasValue(i) ? expectedOf[value(i)] : -1)
                    << n << " " << fromLast << " " << i;
        }
}

} // namespace
