/*
 * Tells a view how its characters are drawn from the model's format spans. covering rebuilds the
 * SpanLookup on first use after changed() and asks it which spans fall on a stretch. ranges turns
 * those spans into ranges relative to the stretch, and at merges the ones on one character. run
 * grows a stretch of like-drawn characters both ways through runEdge.
 */
#include "views/ViewFormats.h"

#include <algorithm>

namespace tovaq {

namespace {

// How far the first look for a change of format reaches; each next look reaches four times as far.
constexpr qsizetype FirstReach = 256;

} // namespace

void DrawnFormat::merge(const CharFormatSpan &span)
{
    if (span.color)
        color = span.color;
    // A size of zero or less is passed over, so an earlier span's size stays.
    if (span.pointSize && *span.pointSize > 0)
        pointSize = span.pointSize;
    if (span.bold)
        bold = span.bold;
}

QTextCharFormat DrawnFormat::charFormat() const
{
    QTextCharFormat f;
    if (color)
        f.setForeground(*color);
    if (pointSize)
        f.setFontPointSize(*pointSize);
    if (bold)
        f.setFontWeight(*bold ? QFont::Bold : QFont::Normal);
    return f;
}

std::vector<qsizetype> ViewFormats::covering(qsizetype from, qsizetype to) const
{
    if (m_stale) {
        m_lookup.rebuild(m_model.formats());
        m_stale = false;
    }
    return m_lookup.covering(m_model.formats(), from, to);
}

QList<QTextLayout::FormatRange> ViewFormats::ranges(qsizetype from, qsizetype to) const
{
    QList<QTextLayout::FormatRange> out;
    const QList<CharFormatSpan> &spans = m_model.formats();
    for (qsizetype i : covering(from, to)) {
        const CharFormatSpan &s = spans[i];
        DrawnFormat f;
        f.merge(s);
        QTextLayout::FormatRange r;
        // Offsets are relative to `from` and clipped to the stretch: for 10..20 and a span at 5 of
        // length 8, the range has start 0 and length 3.
        r.start = static_cast<int>(std::max(s.start, from) - from);
        r.length = static_cast<int>(std::min(s.start + s.length, to) - from) - r.start;
        r.format = f.charFormat();
        out.append(r);
    }
    return out;
}

DrawnFormat ViewFormats::formatOf(qsizetype pos, const std::vector<qsizetype> &spans) const
{
    DrawnFormat f;
    for (qsizetype i : spans) {
        const CharFormatSpan &s = m_model.formats()[i];
        // Only the spans holding pos are merged, in ascending index order, so a later span wins.
        if (s.start <= pos && pos < s.start + s.length)
            f.merge(s);
    }
    return f;
}

DrawnFormat ViewFormats::at(qsizetype pos) const { return formatOf(pos, covering(pos, pos + 1)); }

qsizetype ViewFormats::runEdge(qsizetype pos, qsizetype limit, const DrawnFormat &here) const
{
    // Forward, the first edge of a span after pos where the format changes;
    // backward, the last one at or before pos where the character before it
    // is drawn otherwise.
    const bool forward = limit > pos;
    for (qsizetype reach = FirstReach;; reach *= 4) {
        // Each look restarts at pos and reaches four times further, clamped to limit: forward from
        // 100 to 2000, far is 356, then 1124, then 2000.
        const qsizetype far = forward ? std::min(limit, pos + reach) : std::max(limit, pos - reach);
        const std::vector<qsizetype> spans = forward ? covering(pos, far) : covering(far, pos + 1);
        std::vector<qsizetype> edges;
        for (qsizetype i : spans) {
            const CharFormatSpan &s = m_model.formats()[i];
            for (qsizetype e : {s.start, s.start + s.length})
                if (forward ? (e > pos && e < far) : (e > far && e <= pos))
                    edges.push_back(e);
        }
        std::sort(edges.begin(), edges.end());
        if (!forward)
            std::reverse(edges.begin(), edges.end());
        for (qsizetype e : edges)
            if (!(formatOf(forward ? e : e - 1, spans) == here))
                return e;
        if (far == limit)
            return limit;
    }
}

std::pair<qsizetype, qsizetype> ViewFormats::run(qsizetype pos, qsizetype from, qsizetype to) const
{
    // A pos outside from..to gives the whole stretch.
    if (pos < from || pos >= to)
        return {from, to};
    const DrawnFormat here = at(pos);
    return {runEdge(pos, from, here), runEdge(pos, to, here)};
}

} // namespace tovaq
