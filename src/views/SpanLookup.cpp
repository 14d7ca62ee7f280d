/*
 * Indexes format spans so the ones over a stretch can be found quickly. rebuild puts spans longer
 * than LongSpan in one list and the rest, sorted by start, in another. covering binary-searches
 * the short list and checks every long span.
 */
#include "views/SpanLookup.h"

#include <algorithm>

namespace tovaq {

void SpanLookup::rebuild(const QList<CharFormatSpan> &spans)
{
    m_byStart.clear();
    m_long.clear();
    m_longestShort = 0;
    for (qsizetype i = 0; i < spans.size(); ++i) {
        if (spans[i].length > LongSpan) {
            m_long.push_back(i);
        } else {
            m_byStart.push_back(i);
            m_longestShort = std::max(m_longestShort, spans[i].length);
        }
    }
    // Spans applied from the start of a text onwards (every hit of a search)
    // come in order already.
    const auto byStart = [&spans](qsizetype a, qsizetype b) { return spans[a].start < spans[b].start; };
    if (!std::is_sorted(m_byStart.begin(), m_byStart.end(), byStart))
        std::stable_sort(m_byStart.begin(), m_byStart.end(), byStart);
}

std::vector<qsizetype> SpanLookup::covering(const QList<CharFormatSpan> &spans, qsizetype from, qsizetype to) const
{
    std::vector<qsizetype> out;
    const auto overlaps = [&](qsizetype i) {
        const CharFormatSpan &s = spans[i];
        return s.length > 0 && s.start < to && s.start + s.length > from;
    };
    // A short span that overlaps `from` starts at or after from − m_longestShort. With a longest
    // short span of 10 and from 100, spans starting before 90 end by 99 and are skipped.
    auto it = std::lower_bound(m_byStart.begin(), m_byStart.end(), from - m_longestShort,
                               [&spans](qsizetype i, qsizetype pos) { return spans[i].start < pos; });
    for (; it != m_byStart.end() && spans[*it].start < to; ++it)
        if (overlaps(*it))
            out.push_back(*it);
    for (qsizetype i : m_long)
        if (overlaps(i))
            out.push_back(i);
    // Sorting the indexes gives back the applied order that both lists lost.
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace tovaq
