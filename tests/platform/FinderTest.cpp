#include "platform/Finder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace tovaq;

namespace {

// Every occurrence, walked forward with next and backward with last.
std::vector<qsizetype> forward(const Finder &f, const QString &hay)
{
    std::vector<qsizetype> found;
    for (qsizetype p = f.next(hay, 0); p >= 0; p = f.next(hay, p + 1))
        found.push_back(p);
    return found;
}

std::vector<qsizetype> backward(const Finder &f, const QString &hay)
{
    std::vector<qsizetype> found;
    for (qsizetype p = f.last(hay, 0, hay.size()); p >= 0; p = f.last(hay, 0, p - 1))
        found.insert(found.begin(), p);
    return found;
}

TEST(FinderTest, FindsEveryOccurrenceBothWays)
{
    const QString x13(13, u'x');
    struct Case {
        QString hay;
        QString needle;
        Compare compare;
        std::vector<qsizetype> want;
    };
    const Case cases[] = {
        // At the very start and end, across the blocks compared at once, in any case.
        {u"ab"_qs + x13 + u"ABaB"_qs + QString(5, u'x') + u"Ab"_qs,
         u"ab"_qs,
         Compare::LowerCased,
         {0, 15, 17, 24}},
        {u"ab"_qs + x13 + u"ABaB"_qs + QString(5, u'x') + u"Ab"_qs, u"ab"_qs, Compare::CaseKept, {0}},
        // Overlapping occurrences.
        {u"aAaA"_qs + QString(10, u'y') + u"aa"_qs, u"aa"_qs, Compare::LowerCased, {0, 1, 2, 14}},
        {QString(11, u'a'), u"aaaaaaaaa"_qs, Compare::CaseKept, {0, 1, 2}},
        // The Kelvin sign lower-cases to "k"; the dotted capital I is kept as it is.
        {x13 + u"Kk\u212Ax"_qs, u"k"_qs, Compare::LowerCased, {13, 14, 15}},
        {x13 + u"\u0130Ii"_qs, u"i"_qs, Compare::LowerCased, {14, 15}},
        // A capital in the needle: nothing lower-cases to it.
        {x13 + u"AAaa"_qs, u"A"_qs, Compare::LowerCased, {}},
        {x13 + u"AAaa"_qs, u"aA"_qs, Compare::LowerCased, {}},
        // Non-ASCII text and CR LF.
        {u"第一段。\r\n第二段。\r\n第三段没有结束"_qs, u"。\r\n"_qs, Compare::LowerCased, {3, 9}},
        {u"第一段。\r\n第二段。\r\n"_qs, u"\n"_qs, Compare::CaseKept, {5, 11}},
        // Too short or empty.
        {u"ab"_qs, u"abc"_qs, Compare::LowerCased, {}},
        {u"abc"_qs, QString(), Compare::CaseKept, {}},
    };
    for (const Case &c : cases) {
        const Finder f(c.needle, c.compare);
        EXPECT_EQ(forward(f, c.hay), c.want) << c.hay.toStdString() << " / " << c.needle.toStdString();
        EXPECT_EQ(backward(f, c.hay), c.want) << c.hay.toStdString() << " / " << c.needle.toStdString();
    }
}

TEST(FinderTest, OccurrencesAtEveryPlaceOfTheStepsAreFound)
{
    // Two occurrences at every pair of places in texts longer than the
    // sixteen units looked at in one step, for needles tested the quick way
    // (one unit or two cases at each end) and the general way (the Kelvin sign).
    struct Case {
        QString needle;
        QString placed;
        Compare compare;
    };
    const Case cases[] = {{u"ab"_qs, u"aB"_qs, Compare::LowerCased},
                          {u"。\r\n"_qs, u"。\r\n"_qs, Compare::LowerCased},
                          {u"kx"_qs, u"\u212AX"_qs, Compare::LowerCased},
                          {u"Ab"_qs, u"Ab"_qs, Compare::CaseKept}};
    for (const Case &c : cases) {
        const Finder f(c.needle, c.compare);
        for (qsizetype first = 0; first < 36; ++first)
            for (qsizetype second = first + c.placed.size(); second < 40; second += 3) {
                QString hay(41, u'y');
                hay.replace(first, c.placed.size(), c.placed);
                hay.replace(second, c.placed.size(), c.placed);
                const std::vector<qsizetype> want = {first, second};
                EXPECT_EQ(forward(f, hay), want) << c.needle.toStdString() << " " << first << " " << second;
                EXPECT_EQ(backward(f, hay), want) << c.needle.toStdString() << " " << first << " " << second;
            }
    }
}

TEST(FinderTest, EitherOfTwoUnitsIsFoundAtEveryPlace)
{
    // Texts of every length to two steps of eight, with the units at some places.
    for (qsizetype n = 0; n < 20; ++n)
        for (qsizetype seed = 0; seed < 4; ++seed) {
            QString text(n, u'x');
            std::vector<qsizetype> want;
            for (qsizetype i = 0; i < n; ++i)
                if ((i * 7 + seed) % 5 == 0) {
                    text[i] = i % 2 ? u'\t' : u'|';
                    want.push_back(i);
                }
            qsizetype got[32];
            const qsizetype count = positionsOfEither(text, u'\t', u'|', got, 32);
            EXPECT_EQ(std::vector<qsizetype>(got, got + count), want) << n << " " << seed;
            const qsizetype few = positionsOfEither(text, u'\t', u'|', got, 2);
            EXPECT_EQ(few, std::min<qsizetype>(2, static_cast<qsizetype>(want.size())));
            for (qsizetype from = 0; from <= n; ++from) {
                const auto next = std::lower_bound(want.begin(), want.end(), from);
                EXPECT_EQ(indexOfEither(text, from, u'\t', u'|'), next == want.end() ? -1 : *next);
                const qsizetype last = next == want.begin() ? -1 : *(next - 1);
                EXPECT_EQ(lastIndexOfEither(text, 0, from, u'\t', u'|'), last);
            }
        }
}

TEST(FinderTest, LastLooksOnlyWithinItsBounds)
{
    const QString hay = u"ab"_qs + QString(13, u'x') + u"ABaB"_qs + QString(5, u'x') + u"Ab"_qs;
    const Finder f(u"ab"_qs, Compare::LowerCased);
    EXPECT_EQ(f.last(hay, 1, 16), 15);
    EXPECT_EQ(f.last(hay, 16, 16), -1);
    EXPECT_EQ(f.last(hay, 0, 14), 0);
    EXPECT_EQ(f.last(hay, 18, 23), -1);
    EXPECT_EQ(f.next(hay, 25), -1);
    EXPECT_EQ(f.next(hay, 16), 17);
}

} // namespace
