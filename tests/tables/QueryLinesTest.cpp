/*
 * Checks findQueryLines and keepLastOfEqualLines on large tables against slow references that walk
 * one occurrence at a time. A table with mixed line ends is built from a seed, each query runs
 * through both, and expectSame compares hit counts, duplicate counts, the overflow flag and every
 * line's start and length, first for the lines found and then after earlier copies of equal lines
 * are emptied.
 */
#include "tables/QueryLines.h"

#include "platform/Strings.h"

#include <QSet>

#include <gtest/gtest.h>

#include <random>

using namespace tovaq;

namespace {

using Span = TextSpanArray::Span;

// The query's lines found one occurrence after another, as the query has
// always found them, and its duplicates found with lower-cased copies.
QueryLines referenceLines(const QString &t, const QString &q)
{
    QueryLines found;
    const QString lower = lcase(t);
    // lastBreak is the nearest CR or LF found so far; lineStart and lineEnd start at -1, so the
    // first hit never reads back() of the empty list.
    qsizetype lastBreak = -1, lineStart = -1, lineEnd = -1;
    // The search resumes one character on, so occurrences may overlap; an empty query finds
    // nothing.
    for (qsizetype i = lower.indexOf(q); !q.isEmpty() && i >= 0; i = lower.indexOf(q, i + 1)) {
        found.count += 1;
        for (qsizetype k = i - 1; k > lastBreak; --k)
            if (t[k] == u'\r' || t[k] == u'\n') {
                lastBreak = k;
                break;
            }
        qsizetype end = t.size();
        // A line ends at a CR or at an LF that follows no CR. For "a\r\nb\r\n" and query "\n" at
        // 2, the CR at 1 is the last break, so the start is 3 and the end is the CR at 4: the hit
        // selects "b".
        for (qsizetype k = i; k < t.size(); ++k)
            if (t[k] == u'\r' || (t[k] == u'\n' && (k == 0 || t[k - 1] != u'\r'))) {
                end = k;
                break;
            }
        const qsizetype start =
            lastBreak < 0                                                                    ? 0
            : t[lastBreak] == u'\r' && lastBreak + 1 < t.size() && t[lastBreak + 1] == u'\n' ? lastBreak + 2
                                                                                             : lastBreak + 1;
        // Another hit in the same nonempty line: the new entry takes the line and the older one is
        // emptied to length 0 and counted as a duplicate. An empty line gets one zero-length entry
        // per hit, none counted.
        if (start == lineStart && end == lineEnd && found.lines.back().length > 0) {
            found.lines.push_back(found.lines.back());
            found.lines[found.lines.size() - 2].length = 0;
            found.duplicates += 1;
            continue;
        }
        lineStart = start;
        lineEnd = end;
        found.lines.push_back({start, std::max<qsizetype>(end - start, 0)});
    }
    return found;
}

void referenceKeepLast(const QString &t, QueryLines &found)
{
    QSet<QString> later;
    // Walking back from the last entry keeps the last occurrence of each lower-cased line;
    // zero-length entries are passed over.
    for (auto it = found.lines.rbegin(); it != found.lines.rend(); ++it) {
        if (it->length == 0)
            continue;
        const QString record = lcase(t.mid(it->start, it->length));
        if (later.contains(record)) {
            it->length = 0;
            found.duplicates += 1;
        } else {
            later.insert(record);
        }
    }
}

void expectSame(const QueryLines &got, const QueryLines &want, const QString &what)
{
    EXPECT_EQ(got.count, want.count) << qPrintable(what);
    EXPECT_EQ(got.duplicates, want.duplicates) << qPrintable(what);
    EXPECT_FALSE(got.overflow) << qPrintable(what);
    ASSERT_EQ(got.lines.size(), want.lines.size()) << qPrintable(what);
    for (size_t i = 0; i < got.lines.size(); ++i) {
        EXPECT_EQ(got.lines[i].start, want.lines[i].start) << qPrintable(what) << " line " << i;
        ASSERT_EQ(got.lines[i].length, want.lines[i].length) << qPrintable(what) << " line " << i;
    }
}

// A table of several million characters, so it is searched in several parts
// side by side: short lines ending in CR LF, a lone CR or a lone LF, many
// equal but for case, some empty, some with characters beyond ASCII.
QString mixedTable(unsigned seed, qsizetype size)
{
    // The fixed seed builds the same table on each run; empty words and zero-word lines give empty
    // lines, and CR LF, listed twice, ends about half the lines.
    std::mt19937 random(seed);
    static const QStringList words = {QStringLiteral("ab"),   QStringLiteral("AB"), QStringLiteral("x"),
                                      QStringLiteral("中文"), QStringLiteral("Éé"), QStringLiteral("aB\t"),
                                      QStringLiteral(""),     QStringLiteral("bx")};
    static const QStringList ends = {QStringLiteral("\r\n"), QStringLiteral("\n"), QStringLiteral("\r"),
                                     QStringLiteral("\r\n")};
    QString t;
    t.reserve(size + 64);
    while (t.size() < size) {
        for (unsigned w = random() % 4; w > 0; --w)
            t += words[random() % words.size()];
        t += ends[random() % ends.size()];
    }
    return t;
}

TEST(QueryLines, PartsSearchedSideBySideFindWhatOneSearchFinds)
{
    // Queries across line ends and at them, so occurrences fall on the line
    // breaks where the parts meet.
    const QStringList queries = {QStringLiteral("ab"),     QStringLiteral("\n"),  QStringLiteral("\r"),
                                 QStringLiteral("\r\nab"), QStringLiteral("\nx"), QStringLiteral("b\r"),
                                 QStringLiteral("é")};
    for (unsigned seed = 1; seed <= 2; ++seed) {
        // 5 << 19 is 2,621,440 characters, plus 4096 times the seed.
        const QString t = mixedTable(seed, (qsizetype(5) << 19) + 4096 * seed);
        for (const QString &q : queries) {
            // Percent-encoding keeps CR and LF in the query readable in failure messages.
            const QString what =
                QStringLiteral("seed %1, query %2").arg(seed).arg(q.toUtf8().toPercentEncoding());
            // expectSame requires no overflow, so the third argument must stay above the hits of
            // every query.
            QueryLines got = findQueryLines(t, q, 1000000);
            QueryLines want = referenceLines(t, q);
            expectSame(got, want, what);
            keepLastOfEqualLines(t, got);
            referenceKeepLast(t, want);
            expectSame(got, want, what + QStringLiteral(", distinct"));
        }
    }
}

} // namespace
