/*
 * Checks the program's string helpers against fixed inputs: trimming that removes spaces only,
 * one-based forward and backward search, substrings that clip at both ends, and case changes that
 * keep a string's length.
 */
#include "platform/Strings.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace tovaq;

namespace {

TEST(StringsTest, TrimRemovesBlanksOnly)
{
    // Only spaces go: the tab before the last space stays, and in the next case tab, CR and LF at
    // the ends keep the string unchanged.
    EXPECT_EQ(trimBlanks(QStringLiteral("  a b\t ")), QStringLiteral("a b\t"));
    EXPECT_EQ(trimBlanks(QStringLiteral("\t a \r\n")), QStringLiteral("\t a \r\n"));
    EXPECT_EQ(trimLeftBlanks(QStringLiteral("  x ")), QStringLiteral("x "));
    EXPECT_EQ(trimRightBlanks(QStringLiteral("  x ")), QStringLiteral("  x"));
    // A string of nothing but spaces trims to an empty QString.
    EXPECT_EQ(trimBlanks(QStringLiteral("   ")), QString());
}

TEST(StringsTest, FindIsOneBasedAndClips)
{
    struct Case {
        qsizetype start;
        const char *hay, *needle;
        qsizetype expected;
    } cases[] = {
        {1, "abcabc", "bc", 2}, {3, "abcabc", "bc", 5}, {6, "abcabc", "bc", 0}, {9, "abcabc", "bc", 0},
        {1, "", "a", 0},        {1, "abc", "", 1},      {2, "abc", "", 2},      {0, "abc", "a", 1},
        {1, "中文中", "中", 1}, {2, "中文中", "中", 3},
    };
    // Positions count from 1 and 0 means no match. Start 3 in "abcabc" skips the "bc" at 2 and
    // finds the one at 5; a start past the end gives 0; an empty needle matches at the start;
    // start 0 acts as 1; each Chinese character counts as one position.
    for (const Case &c : cases)
        EXPECT_EQ(instr(c.start, QString::fromUtf8(c.hay), QString::fromUtf8(c.needle)), c.expected)
            << c.hay << " / " << c.needle << " from " << c.start;
}

TEST(StringsTest, FindBackwardKeepsMatchInsideStart)
{
    EXPECT_EQ(instrRev(QStringLiteral("abcabc"), QStringLiteral("bc")), 5);
    // A match must end by the start: the "bc" at 5 would end at 6, so start 5 finds the one at 2,
    // while start 6 admits 5.
    EXPECT_EQ(instrRev(QStringLiteral("abcabc"), QStringLiteral("bc"), 5), 2);
    EXPECT_EQ(instrRev(QStringLiteral("abcabc"), QStringLiteral("bc"), 6), 5);
    EXPECT_EQ(instrRev(QStringLiteral("abc"), QStringLiteral("x")), 0);
    EXPECT_EQ(instrRev(QString(), QStringLiteral("x")), 0);
}

TEST(StringsTest, SubstringsClipAtBothEnds)
{
    EXPECT_EQ(mid(QStringLiteral("abcdef"), 3, 2), QStringLiteral("cd"));
    EXPECT_EQ(mid(QStringLiteral("abcdef"), 3), QStringLiteral("cdef"));
    // A start past the end gives empty, a length past the end clips, and start 0 acts as 1.
    EXPECT_EQ(mid(QStringLiteral("abc"), 5), QString());
    EXPECT_EQ(mid(QStringLiteral("abc"), 2, 10), QStringLiteral("bc"));
    EXPECT_EQ(mid(QStringLiteral("abc"), 0, 2), QStringLiteral("ab"));
    EXPECT_EQ(left(QStringLiteral("abc"), 5), QStringLiteral("abc"));
    EXPECT_EQ(left(QStringLiteral("abc"), -1), QString());
    EXPECT_EQ(right(QStringLiteral("abc"), 2), QStringLiteral("bc"));
    EXPECT_EQ(right(QStringLiteral("abc"), 9), QStringLiteral("abc"));
}

TEST(StringsTest, CaseChangeKeepsLength)
{
    // U+0130 lower-cases to two units in full Unicode; here it stays one.
    const QString s = QStringLiteral("AbÄ\u0130中");
    // Sizes match even for U+0130.
    EXPECT_EQ(lcase(s).size(), s.size());
    EXPECT_EQ(lcase(QStringLiteral("AbÄ中")), QStringLiteral("abä中"));
    EXPECT_EQ(ucase(QStringLiteral("sn01x")), QStringLiteral("SN01X"));
}

} // namespace
