#include "state/TextArray.h"

#include <gtest/gtest.h>

using namespace tovaq;

namespace {

// Writing many slots at once leaves the array as writing them one by one
// does: empty values past the written slots add none, the bound is kept, and
// slots past the ones written keep what they held.
TEST(TextArray, SetEachLeavesWhatSetInTurnLeaves)
{
    struct Case {
        const char *what;
        qsizetype bound, held, n, last;
    };
    const Case cases[] = {
        {"every value", 10, 0, 6, 5},     {"empty values at the end", 10, 0, 6, 2},
        {"no value", 10, 0, 6, -1},       {"no value over held slots", 10, 8, 6, -1},
        {"fewer than held", 10, 8, 3, 2}, {"up to the bound", 10, 0, 10, 9},
        {"past the bound", 5, 2, 8, 7},   {"none", 10, 4, 0, -1},
    };
    for (const Case &c : cases) {
        const auto value = [&](qsizetype i) {
            return i <= c.last ? QStringLiteral("v%1").arg(i) : QString();
        };
        TextArray one(c.bound), all(c.bound);
        for (qsizetype i = 0; i < c.held; ++i) {
            one.set(i, QStringLiteral("old"));
            all.set(i, QStringLiteral("old"));
        }
        for (qsizetype i = 0; i < c.n; ++i)
            one.set(i, value(i));
        all.setEach(c.n, value);
        EXPECT_EQ(all.used(), one.used()) << c.what;
        for (qsizetype i = 0; i <= c.bound; ++i)
            EXPECT_EQ(all[i], one[i]) << c.what << " " << i;
    }
}

} // namespace
