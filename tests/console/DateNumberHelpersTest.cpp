/*
 * Tests the free helpers. kqtest turns a stamp into hours, date, clock text, weekday and date
 * numbers, or refuses it. steaddaf counts the days between two dates and is checked against both a
 * fixed table and a day-by-day reference walk. fenzyfenm, fenmax and fenmod are checked on small
 * numbers.
 */
#include "console/DateNumberHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tovaq;

namespace {

TEST(DateNumberHelpers, KqtestReadsStampAndWeekday)
{
    // Hours are the hour plus the minutes over 60, rounded to two places, with the seconds
    // ignored. For example, 8:31 gives 8.5167, so 8.52, and 23:59:59 gives 23.98. The clock text
    // is kept as typed, with its leading zero, and longer fractions such as ".000" are accepted.
    const struct {
        const char *stamp;
        double hours;
        const char *date, *clock, *week;
    } cases[] = {
        {"2016-09-22 8:30:15.0", 8.5, "2016-09-22", "8:30:15", "星期四"},
        {"2016-09-23 17:45:00.000", 17.75, "2016-09-23", "17:45:00", "星期五"},
        {"2017-01-01 08:31:00.0", 8.52, "2017-01-01", "08:31:00", "星期日"},
        {"2016-09-21 9:00:00.0", 9, "2016-09-21", "9:00:00", "星期三"},
        {"2000-02-29 23:59:59.9", 23.98, "2000-02-29", "23:59:59", "星期二"},
        {"1999-12-31 0:00:00.0", 0, "1999-12-31", "0:00:00", "星期五"},
    };
    for (const auto &c : cases) {
        const std::optional<KqStamp> s = kqtest(QString::fromUtf8(c.stamp));
        ASSERT_TRUE(s) << c.stamp;
        EXPECT_EQ(s->hours, c.hours) << c.stamp;
        EXPECT_EQ(s->kqdate, QString::fromUtf8(c.date));
        EXPECT_EQ(s->kqclock, QString::fromUtf8(c.clock));
        EXPECT_EQ(s->kqweek, QString::fromUtf8(c.week)) << c.stamp;
    }
    const std::optional<KqStamp> s = kqtest(QStringLiteral("2016-09-22 8:30:15.0"));
    // The date numbers are plain integers taken from the date part.
    EXPECT_EQ(s->kqyear, 2016);
    EXPECT_EQ(s->kqmonth, 9);
    EXPECT_EQ(s->kqday, 22);
}

TEST(DateNumberHelpers, KqtestRefusesWhatIsNoStamp)
{
    // Each of these must give an empty optional. A one-digit hour is accepted elsewhere, but a
    // one-digit month or minute is not.
    for (const char *stamp : {"2016-09-22 8:30:00",     // no "."
                              "2016-09-228:30:00.0",    // no blank
                              "2016.09.22 8:30:00",     // the first "." before the blank
                              "",                       //
                              " 8:30:00.0",             // no date
                              "2016-09-22 24:00:00.0",  // hour
                              "2016-09-22 8:60:00.0",   // minute
                              "2016-09-22 8:3:00.0",    // one-digit minute
                              "2016-09-22 108:30:00.0", // three-digit hour
                              "2016-09-22 8:30.0",      // no seconds
                              "2016-13-01 8:30:00.0",   // month
                              "2016-9-22 8:30:00.0",    // one-digit month
                              "abcd-09-22 8:30:00.0",   // year
                              "2016-09-00 8:30:00.0"})  // day
        EXPECT_FALSE(kqtest(QString::fromUtf8(stamp))) << stamp;
}

// The day count as walked over the calendar one day at a time: the days after
// A up to and including B, each month's days held to its length.
int walkDays(int y1, int m1, int d1, int y2, int m2, int d2)
{
    // Gregorian rule: 2000 is a leap year, 1900 is not.
    const auto leap = [](int y) { return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0); };
    const auto length = [&](int y, int m) {
        static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        return m == 2 && leap(y) ? 29 : lengths[m - 1];
    };
    int n = 0;
    for (int y = y1; y <= y2; ++y)
        for (int m = y == y1 ? m1 : 1; m <= (y == y2 ? m2 : 12); ++m) {
            // The start day itself is not counted. Day 0 makes the count start at the 1st.
            const int first = y == y1 && m == m1 ? d1 + 1 : 1;
            // Days past a month's length are cut, so September 31 counts as the 30th.
            const int last = y == y2 && m == m2 ? std::min(d2, length(y, m)) : length(y, m);
            // An empty range, such as a start day of 32 or more, adds 0 instead of a negative
            // count.
            n += std::max(0, last - std::max(first, 1) + 1);
        }
    return n;
}

int walkSigned(int sa, int sb, int sc, int sd, int se, int sf)
{
    // B counts as earlier than A by year, then month, then day. The walk then runs from B to A and
    // is negated, so equal dates give 0.
    const bool backwards = sd < sa || (sd == sa && (sb > se || (sb == se && sc > sf)));
    return backwards ? -walkDays(sd, se, sf, sa, sb, sc) : walkDays(sa, sb, sc, sd, se, sf);
}

// Cases include leap February in 2000 and 2016, common February in 1900 and 2017, and backward
// spans.
TEST(DateNumberHelpers, SteaddafCountsCalendarDays)
{
    const struct {
        int a[6];
        double days;
    } cases[] = {
        {{2016, 9, 22, 2016, 9, 31}, 8}, // day 31 of September is its 30th
        {{2000, 2, 28, 2000, 3, 1}, 2},
        {{1900, 2, 28, 1900, 3, 1}, 1},
        {{2016, 2, 28, 2016, 3, 1}, 2},
        {{2017, 2, 28, 2017, 3, 1}, 1},
        {{2017, 1, 1, 2016, 9, 22}, -101},
        {{2016, 10, 5, 2016, 9, 22}, -13},
        {{2016, 9, 22, 2016, 9, 22}, 0},
        {{2016, 10, 0, 2016, 9, 30}, 0}, // day 0 is the day before the 1st
        {{1899, 12, 31, 2001, 1, 1}, 36891},
    };
    for (const auto &c : cases)
        EXPECT_EQ(steaddaf(c.a[0], c.a[1], c.a[2], c.a[3], c.a[4], c.a[5]), c.days)
            << c.a[0] << "-" << c.a[1] << "-" << c.a[2] << " to " << c.a[3] << "-" << c.a[4] << "-" << c.a[5];
}

// The grid checks 6 × 2 × 12 × 4 × 8 × 4 = 18432 date pairs, each in both directions. ASSERT stops
// at the first pair that differs.
TEST(DateNumberHelpers, SteaddafAgreesWithTheDayByDayWalk)
{
    // Month ends, leap days and day numbers 0 and 32 around 1900 and 2000.
    const int years[] = {1899, 1900, 1904, 1999, 2000, 2001};
    const int days[] = {0, 1, 15, 28, 29, 30, 31, 32};
    for (int ya : years)
        for (int yb : {1900, 2000})
            for (int ma = 1; ma <= 12; ma += 1)
                for (int mb : {1, 2, 3, 12})
                    for (int da : days)
                        for (int db : {0, 1, 29, 31}) {
                            ASSERT_EQ(steaddaf(ya, ma, da, yb, mb, db), walkSigned(ya, ma, da, yb, mb, db))
                                << ya << "-" << ma << "-" << da << " to " << yb << "-" << mb << "-" << db;
                            ASSERT_EQ(steaddaf(yb, mb, db, ya, ma, da), walkSigned(yb, mb, db, ya, ma, da));
                        }
}

TEST(DateNumberHelpers, DivisorsAndRemainders)
{
    const struct {
        double a, b, gcd;
    } divisors[] = {{4, 2016, 4},     {4, 2017, 1}, {100, 1900, 100}, {400, 1900, 100},
                    {400, 2000, 400}, {4, 0, 0},    {0, 4, 0},        {6, 4, 2}};
    for (const auto &c : divisors)
        EXPECT_EQ(fenzyfenm(c.a, c.b), c.gcd) << c.a << " " << c.b;
    // fenmax is expected to give 7 for both argument orders.
    EXPECT_EQ(fenmax(3, 10), 7);
    EXPECT_EQ(fenmax(10, 3), 7);
    // The divisor comes first: 101 = 14 × 7 + 3.
    EXPECT_EQ(fenmod(7, 101), 3);
    // Negative values land in 0 to 6, since −1 = −1 × 7 + 6. A value of 0 gives 0.
    EXPECT_EQ(fenmod(7, -1), 6);
    EXPECT_EQ(fenmod(7, -7), 0);
    EXPECT_EQ(fenmod(7, 0), 0);
}

} // namespace
