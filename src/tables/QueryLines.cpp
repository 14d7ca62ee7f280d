#include "tables/QueryLines.h"

#include "platform/Finder.h"
#include "platform/Parallel.h"
#include "tables/EqualValues.h"
#include "tables/LowerCased.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

namespace tovaq {

namespace {

using Span = TextSpanArray::Span;

// The first CR or LF within from..to - 1; to when there is none.
qsizetype firstBreak(const char16_t *t, qsizetype from, qsizetype to)
{
    const qsizetype at = indexOfEither(QStringView(t, to), from, u'\r', u'\n');
    return at < 0 ? to : at;
}

// The last CR or LF within from..to - 1; -1 when there is none.
qsizetype lastBreak(const char16_t *t, qsizetype from, qsizetype to)
{
    return lastIndexOfEither(QStringView(t, to), from, to, u'\r', u'\n');
}

// The first line end at or after i: a CR, or an LF that no CR precedes; -1 if none.
qsizetype lineEndFrom(const char16_t *t, qsizetype n, qsizetype i)
{
    for (qsizetype k = firstBreak(t, i, n); k < n; k = firstBreak(t, k + 1, n))
        if (t[k] == u'\r' || k == 0 || t[k - 1] != u'\r')
            return k;
    return -1;
}

// Where the line after a line-break character at p starts: a line ends at CR
// LF, at a lone CR or at a lone LF.
qsizetype startAfterBreak(const char16_t *t, qsizetype n, qsizetype p)
{
    return t[p] == u'\r' && p + 1 < n && t[p + 1] == u'\n' ? p + 2 : p + 1;
}

// Where the parts of the text start: each just after a line break (never
// between the CR and the LF of one), so each part's lines lie within it.
std::vector<qsizetype> partStarts(const char16_t *t, qsizetype n)
{
    const std::vector<qsizetype> even = partBounds(n, qsizetype(1) << 20);
    std::vector<qsizetype> starts{0};
    for (size_t k = 1; k + 1 < even.size(); ++k) {
        if (even[k] <= starts.back())
            continue;
        const qsizetype b = firstBreak(t, even[k], n);
        if (b >= n)
            break;
        const qsizetype s = startAfterBreak(t, n, b);
        if (s >= n)
            break;
        starts.push_back(s);
    }
    starts.push_back(n);
    return starts;
}

// Occurrences counted between looks at the count of all parts.
constexpr qsizetype CountStep = 4096;

// The occurrences that start within one part, and their lines.
class PartScan {
public:
    PartScan(const QString &text, const Finder &finder, qsizetype length)
        : m_t(QStringView(text).utf16()), m_n(text.size()), m_text(text), m_finder(finder), m_length(length)
    {
    }

    QueryLines scan(qsizetype from, qsizetype to, std::atomic<qsizetype> &counted, qsizetype most) const
    {
        QueryLines part;
        // An occurrence starting before `to` ends within this view.
        const QStringView hay = QStringView(m_text).first(std::min(m_n, to + m_length - 1));
        qsizetype lastBreakBefore = from - 1; // a part after the first starts after a line break
        qsizetype scanned = from;
        qsizetype nextEnd = -1; // first line end at or after the current hit (-2: none)
        qsizetype lineStart = -1, lineEnd = -1;
        qsizetype sinceLook = 0;
        for (qsizetype i = m_finder.next(hay, from); i >= 0; i = m_finder.next(hay, i + 1)) {
            if (++sinceLook == CountStep) {
                if (counted.fetch_add(sinceLook) + sinceLook > most) {
                    part.overflow = true;
                    return part;
                }
                sinceLook = 0;
            }
            part.count += 1;
            // The last line break before the hit, looked for back from the
            // hit only as far as the previous hit's place.
            if (const qsizetype k = lastBreak(m_t, scanned, i); k >= 0)
                lastBreakBefore = k;
            scanned = std::max(scanned, i);
            if (nextEnd != -2 && nextEnd < i)
                nextEnd = lineEndFrom(m_t, m_n, i);
            if (nextEnd == -1)
                nextEnd = -2;
            const qsizetype start = lastBreakBefore < 0 ? 0 : startAfterBreak(m_t, m_n, lastBreakBefore);
            const qsizetype end = nextEnd == -2 ? m_n : nextEnd;
            if (start == lineStart && end == lineEnd && part.lines.back().length > 0) {
                part.lines.push_back(part.lines.back());
                part.lines[part.lines.size() - 2].length = 0;
                part.duplicates += 1;
                continue;
            }
            lineStart = start;
            lineEnd = end;
            part.lines.push_back({start, std::max<qsizetype>(end - start, 0)});
        }
        counted.fetch_add(sinceLook);
        return part;
    }

private:
    const char16_t *m_t;
    qsizetype m_n;
    const QString &m_text;
    const Finder &m_finder;
    qsizetype m_length;
};

// Adds a part's lines after those found before it. A hit on the same line as
// the last one before it empties that one, as it would within a part.
void append(QueryLines &all, QueryLines &&part)
{
    if (!all.lines.empty() && !part.lines.empty()) {
        Span &before = all.lines.back();
        const Span &first = part.lines.front();
        if (before.length > 0 && before.start == first.start && before.length == first.length) {
            before.length = 0;
            all.duplicates += 1;
        }
    }
    all.lines.insert(all.lines.end(), part.lines.begin(), part.lines.end());
    all.count += part.count;
    all.duplicates += part.duplicates;
    all.overflow = all.overflow || part.overflow;
}

} // namespace

QueryLines findQueryLines(const QString &t, const QString &q, qsizetype most)
{
    QueryLines found;
    if (q.isEmpty())
        return found;
    const Finder finder(q, Compare::LowerCased);
    const PartScan scanner(t, finder, q.size());
    const std::vector<qsizetype> starts = partStarts(QStringView(t).utf16(), t.size());
    const qsizetype parts = static_cast<qsizetype>(starts.size()) - 1;
    std::vector<QueryLines> scanned(static_cast<size_t>(parts));
    std::atomic<qsizetype> counted{0};
    forEachPart(parts, [&](qsizetype p) {
        scanned[static_cast<size_t>(p)] =
            scanner.scan(starts[static_cast<size_t>(p)], starts[static_cast<size_t>(p) + 1], counted, most);
    });
    size_t total = 0;
    for (const QueryLines &part : scanned)
        total += part.lines.size();
    found.lines.reserve(total);
    for (QueryLines &part : scanned)
        append(found, std::move(part));
    found.overflow = found.overflow || found.count > static_cast<double>(most);
    return found;
}

void keepLastOfEqualLines(const QString &t, QueryLines &found)
{
    std::vector<Span> &lines = found.lines;
    const qsizetype n = static_cast<qsizetype>(lines.size());
    const auto lineOf = [&](qsizetype i) {
        return QStringView(t).sliced(lines[static_cast<size_t>(i)].start,
                                     lines[static_cast<size_t>(i)].length);
    };
    std::vector<std::uint64_t> hashes(static_cast<size_t>(n));
    forEachRange(n, 4096, [&](qsizetype begin, qsizetype end) {
        for (qsizetype i = begin; i < end; ++i)
            if (lines[static_cast<size_t>(i)].length > 0)
                hashes[static_cast<size_t>(i)] = lowerCasedHash(lineOf(i));
    });
    const std::vector<qsizetype> last = representatives(
        hashes, [&](qsizetype i) { return lines[static_cast<size_t>(i)].length > 0; },
        [&](qsizetype i, qsizetype j) { return equalLowerCased(lineOf(i), lineOf(j)); }, true);
    for (qsizetype i = 0; i < n; ++i)
        if (last[static_cast<size_t>(i)] >= 0 && last[static_cast<size_t>(i)] != i) {
            lines[static_cast<size_t>(i)].length = 0;
            found.duplicates += 1;
        }
}

} // namespace tovaq
