// The view's lines, chunks and rows: how they are laid out, where they
// stand on screen, and which text position is where.
#include "views/RichView.h"

#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace tovaq {

namespace {

// Cached layouts beyond this many, or holding more characters than this, are
// dropped before the next paint or sync.
constexpr size_t KeptLayouts = 2000;
constexpr qsizetype KeptChars = 4'000'000;
// A layout's key: its line above its chunk.
constexpr int ChunkBits = 24;

quint64 layoutKey(qsizetype line, qsizetype chunk)
{
    return (static_cast<quint64>(line) << ChunkBits) | static_cast<quint64>(chunk);
}

// Rows are stacked from y 0 in layoutOf, so the last row's bottom is the whole layout's height; a
// layout with no rows has height 0.
qreal heightOf(const QTextLayout &l)
{
    const int n = l.lineCount();
    return n == 0 ? 0 : l.lineAt(n - 1).y() + l.lineAt(n - 1).height();
}

// A chunk's formats once `length` characters drawn in `inserted` (counted
// from their own start) stand at `at`: a layout counts its formats in the
// text with those characters in it.
QList<QTextLayout::FormatRange> withInserted(QList<QTextLayout::FormatRange> ranges, int at,
                                             const QList<QTextLayout::FormatRange> &inserted, qsizetype length)
{
    // Ranges at or after the insertion point move right by its length, ranges before it stay, and
    // a range that straddles it is split. For example, a range starting at 2 with length 6, with 3
    // characters inserted at 5, keeps {2, 3} and gains a tail {8, 3}, so its old end 8 becomes 11.
    const int n = static_cast<int>(length);
    QList<QTextLayout::FormatRange> out;
    out.reserve(ranges.size() + inserted.size() + 1);
    for (QTextLayout::FormatRange &r : ranges) {
        if (r.start >= at) {
            r.start += n;
        } else if (r.start + r.length > at) {
            out.append({at + n, r.start + r.length - at, r.format});
            r.length = at - r.start;
        }
        out.append(r);
    }
    // The inserted ranges count from the inserted text's own start, so they are moved to the
    // insertion point.
    for (QTextLayout::FormatRange r : inserted) {
        r.start += at;
        out.append(r);
    }
    return out;
}

// Characters from the CJK radicals on are drawn about twice as wide as the average.
bool isWide(char16_t c) { return c >= 0x2E80 && !QChar::isSurrogate(c); }

} // namespace

// ---- lines, chunks and their layouts

LineChunks RichView::chunksOf(qsizetype line) const
{
    // The chunks span the line from its start up to its content end, both taken from the model's
    // current text.
    const QString &text = m_model.text();
    return LineChunks(text, m_lines.start(line), m_lines.contentEnd(text, line));
}

// When wrapping, an upstream position exactly at a chunk's start belongs to the end of the chunk
// before it. For example, with chunks starting at 0 and 100, position 100 upstream gives chunk 0,
// and downstream gives chunk 1.
qsizetype RichView::chunkOfPlace(qsizetype line, qsizetype pos, bool upstream) const
{
    const LineChunks chunks = chunksOf(line);
    const qsizetype chunk = chunks.chunkOf(pos);
    return m_wrap && upstream && chunk > 0 && pos == chunks.start(chunk) ? chunk - 1 : chunk;
}

qreal RichView::lineHeight() const { return QFontMetricsF(font()).height(); }

// Kept at 1 or more, so estimatedSize and rebuildRowIndex never divide by zero on a tiny viewport.
int RichView::textWidth() const { return std::max(1, viewport()->width() - 2 * Margin); }

// The whole cache goes at once, not the oldest entries; layoutOf rebuilds whatever is asked for
// next.
void RichView::trimLayouts() const
{
    if (m_laid.size() > KeptLayouts || m_laidChars > KeptChars) {
        m_laid.clear();
        m_laidChars = 0;
    }
}

// Both ends are inclusive. The character count is reduced by each erased layout's own text size,
// so it keeps pace with the cache.
void RichView::dropLayouts(qsizetype firstLine, qsizetype lastLine) const
{
    for (auto it = m_laid.begin(); it != m_laid.end();) {
        const auto line = static_cast<qsizetype>(it->first >> ChunkBits);
        if (line >= firstLine && line <= lastLine) {
            m_laidChars -= it->second->text().size();
            it = m_laid.erase(it);
        } else {
            ++it;
        }
    }
}

// The returned reference points into a uniquely owned QTextLayout. It stays valid while other keys
// are added and lost only when its entry is erased or the cache is cleared. Building a layout also
// feeds its real size back into the estimates through noteLaidOut.
const QTextLayout &RichView::layoutOf(qsizetype line, qsizetype chunk) const
{
    // Only a stale cache is dropped here: callers hold the layouts they asked
    // for while they lay out others.
    if (m_layoutsStale) {
        m_laid.clear();
        m_laidChars = 0;
        m_layoutsStale = false;
    }
    const quint64 key = layoutKey(line, chunk);
    if (auto found = m_laid.find(key); found != m_laid.end())
        return *found->second;

    const QString &text = m_model.text();
    const LineChunks chunks = chunksOf(line);
    const qsizetype from = chunks.start(chunk), to = chunks.end(chunk);
    // The viewport is passed as the paint device, so the text is measured against the device it is
    // drawn on.
    auto layout = std::make_unique<QTextLayout>(text.mid(from, to - from), font(), viewport());
    QTextOption option;
    // Unwrapped, each chunk is a single row. Wrapped rows break at word boundaries, or inside a
    // word when no boundary fits.
    option.setWrapMode(m_wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout->setTextOption(option);
    // Text an input method is still composing shows at the caret, in the
    // input method's formats; the formats after it move along.
    if (!m_preedit.isEmpty() && line == m_lines.lineOf(m_caret) && chunk == chunkOfPlace(line, m_caret, m_upstream)) {
        // The caret is made relative to the chunk, because the layout holds only the chunk's text.
        const int at = static_cast<int>(m_caret - from);
        layout->setPreeditArea(at, m_preedit);
        layout->setFormats(withInserted(m_formats.ranges(from, to), at, m_preeditFormats, m_preedit.size()));
    } else {
        layout->setFormats(m_formats.ranges(from, to));
    }
    layout->setCacheEnabled(true);
    layout->beginLayout();
    qreal y = 0;
    // Rows are given a width only when wrapping. Their y positions accumulate from 0, which
    // heightOf relies on.
    for (QTextLine row = layout->createLine(); row.isValid(); row = layout->createLine()) {
        if (m_wrap)
            row.setLineWidth(textWidth());
        row.setPosition(QPointF(0, y));
        y += row.height();
    }
    layout->endLayout();
    // Only the chunk's own characters are counted, the same amount dropLayouts later subtracts.
    m_laidChars += to - from;
    noteLaidOut(line, chunk, chunks.count(), *layout);
    // The layout is moved into the cache under its key, and the reference returned is to the
    // cached object.
    return *(m_laid[key] = std::move(layout));
}

// Replaces an estimate with a real measurement. In wrap mode the line's row count becomes the
// layout's rows, or, for a line of several chunks, the rounded total of its chunks' sizes.
// Otherwise the widest known line width is updated. Stale flags are raised so the prefix sums and
// scroll bars are recomputed.
void RichView::noteLaidOut(qsizetype line, qsizetype chunk, qsizetype chunks, const QTextLayout &layout) const
{
    if (m_wrap) {
        int rows = layout.lineCount();
        if (chunks > 1) {
            ChunkSizes &sizes = sizesOf(line);
            sizes.laidOut(chunk, rows);
            rows = static_cast<int>(std::lround(sizes.total()));
        }
        // An index already marked stale is rebuilt in full later, so only a current one is patched
        // here.
        if (!m_rowsStale && line < static_cast<qsizetype>(m_rows.size()) && m_rows[static_cast<size_t>(line)] != rows) {
            m_rows[static_cast<size_t>(line)] = rows;
            m_prefixStale = true;
            m_barsStale = true;
        }
        return;
    }
    // Unwrapped, a chunk has one row, so its advance is the chunk's width in pixels.
    qreal width = layout.lineCount() > 0 ? layout.lineAt(0).horizontalAdvance() : 0;
    if (chunks > 1) {
        // A chunk reaching in from the left of the screen, laid out for the
        // first time, moves what stands right of it by what its estimate was
        // off; on the caret's line the screen moves with it (see applyShift).
        ChunkSizes &sizes = sizesOf(line);
        // This is tested against the widths of the earlier chunks, which this chunk's update does
        // not change: the chunk starts left of the horizontal scroll offset.
        const bool fromTheLeft = sizes.before(chunk) < m_hOffset;
        // The result is how far the estimate was off. It is added to the pending shift only for a
        // chunk on the caret's line that started off screen to the left.
        const double off = sizes.laidOut(chunk, width);
        if (off != 0 && fromTheLeft && line == m_lines.lineOf(m_caret))
            m_hShift += off;
        width = sizes.total();
    }
    // The widest width only grows here, so a line that narrows leaves it as it was.
    if (width > m_widest) {
        m_widest = width;
        m_barsStale = true;
    }
}

// The two widths are measured once, on the first call, with a value of zero or less standing for
// not yet measured. For example, with an average width of 7 and a wide width of 14, ten code units
// of which two are wide give 8 × 7 + 2 × 14 = 84.
qreal RichView::estimatedWidth(qsizetype from, qsizetype to) const
{
    if (m_narrowWidth <= 0) {
        const QFontMetricsF metrics(font());
        m_narrowWidth = metrics.averageCharWidth();
        m_wideWidth = metrics.horizontalAdvance(QChar(0x4E2D));
    }
    // The count runs directly over the UTF-16 code units, so from and to are code-unit indices
    // into the model's text.
    const auto *d = reinterpret_cast<const char16_t *>(m_model.text().utf16());
    const auto wide = static_cast<qsizetype>(std::count_if(d + from, d + to, isWide));
    return static_cast<qreal>(to - from - wide) * m_narrowWidth + static_cast<qreal>(wide) * m_wideWidth;
}

double RichView::estimatedSize(qsizetype from, qsizetype to) const
{
    const qreal width = estimatedWidth(from, to);
    // Wrapped, a size is a number of rows, at least 1: a width of 2500 with a text width of 1000
    // gives 3. Unwrapped, it is a width in pixels, so ChunkSizes holds one unit or the other
    // depending on m_wrap.
    return m_wrap ? std::max(1.0, std::ceil(width / textWidth())) : width;
}

// A line's sizes are created once, from an estimate of every chunk. The reference into
// m_chunkSizes is then refined in place by laidOut as chunks get real layouts.
ChunkSizes &RichView::sizesOf(qsizetype line) const
{
    if (auto found = m_chunkSizes.find(line); found != m_chunkSizes.end())
        return found->second;
    const LineChunks chunks = chunksOf(line);
    std::vector<double> sizes(static_cast<size_t>(chunks.count()));
    qsizetype start = chunks.start(0);
    for (qsizetype k = 0; k < chunks.count(); ++k) {
        const qsizetype end = chunks.end(k);
        sizes[static_cast<size_t>(k)] = estimatedSize(start, end);
        start = end;
    }
    return m_chunkSizes.emplace(line, ChunkSizes(std::move(sizes))).first->second;
}

// ---- rows

void RichView::rebuildRowIndex() const
{
    if (!m_wrap)
        return;
    const size_t n = static_cast<size_t>(m_lines.count());
    // Per-line counts are recomputed when marked stale or when the number of lines has changed.
    // Otherwise noteLaidOut keeps them current one line at a time.
    if (m_rowsStale || m_rows.size() != n) {
        // Lines not laid out yet are estimated from their length.
        const QString &text = m_model.text();
        // This is the number of average-width characters per row. For example, a text width of 800
        // and an average of 8 give 100, so a 250-character line is estimated at 3 rows.
        const qreal perRow = std::max<qreal>(1, textWidth() / std::max<qreal>(1, QFontMetricsF(font()).averageCharWidth()));
        m_rows.assign(n, 1);
        for (size_t i = 0; i < n; ++i) {
            const auto line = static_cast<qsizetype>(i);
            const qreal chars = static_cast<qreal>(m_lines.contentEnd(text, line) - m_lines.start(line));
            m_rows[i] = std::max(1, static_cast<int>(std::ceil(chars / perRow)));
        }
        // Lines with chunk sizes use their rounded total, which already holds whatever chunks have
        // been laid out.
        for (const auto &[line, sizes] : m_chunkSizes)
            if (static_cast<size_t>(line) < n)
                m_rows[static_cast<size_t>(line)] = std::max(1, static_cast<int>(std::lround(sizes.total())));
        // A laid-out single-chunk line gives its real row count. A stale cache is skipped because
        // layoutOf clears it before its next use.
        if (!m_layoutsStale)
            for (const auto &[key, laid] : m_laid) {
                const auto line = static_cast<qsizetype>(key >> ChunkBits);
                // A zero low part of the key means chunk 0. A single chunk is checked because a
                // multi-chunk line's count comes from its sizes instead.
                if ((key & ((1u << ChunkBits) - 1)) == 0 && static_cast<size_t>(line) < n && chunksOf(line).count() == 1)
                    m_rows[static_cast<size_t>(line)] = laid->lineCount();
            }
        m_rowsStale = false;
        m_prefixStale = true;
    }
    // Prefix sums: m_rowStart[i] is the first row of line i and the last entry is the total. For
    // example, rows {1, 3, 2} give {0, 1, 4, 6}.
    if (m_prefixStale) {
        m_rowStart.resize(n + 1);
        m_rowStart[0] = 0;
        for (size_t i = 0; i < n; ++i)
            m_rowStart[i + 1] = m_rowStart[i] + m_rows[i];
        m_prefixStale = false;
    }
}

qsizetype RichView::rowIndex(const RowRef &r) const
{
    if (!m_wrap)
        return r.line;
    rebuildRowIndex();
    // Earlier chunks count by their rounded sizes, matching how rebuildRowIndex rounds a line's
    // total.
    const qsizetype before = r.chunk > 0 ? std::lround(sizesOf(r.line).before(r.chunk)) : 0;
    return m_rowStart[static_cast<size_t>(r.line)] + before + r.row;
}

RichView::RowRef RichView::rowAtIndex(qsizetype index) const
{
    index = std::max<qsizetype>(index, 0);
    if (!m_wrap)
        return {std::min(index, m_lines.count() - 1), 0, 0};
    // Past the estimated rows is the last line, whose real rows bound the top.
    rebuildRowIndex();
    const auto line = std::upper_bound(m_rowStart.begin(), m_rowStart.end() - 1, index) - m_rowStart.begin() - 1;
    qsizetype inLine = index - m_rowStart[static_cast<size_t>(line)];
    qsizetype chunk = 0;
    if (chunksOf(line).count() > 1) {
        const ChunkSizes &sizes = sizesOf(line);
        // Within a chunked line, inLine is turned into a row inside the chunk that holds it.
        chunk = sizes.chunkAt(static_cast<double>(inLine));
        inLine -= std::lround(sizes.before(chunk));
    }
    // Estimated counts can differ from the real layout, so the row is clamped to the rows the
    // chunk actually has.
    const int rows = layoutOf(line, chunk).lineCount();
    return {line, chunk, static_cast<int>(std::clamp<qsizetype>(inLine, 0, rows - 1))};
}

qsizetype RichView::rowCount() const
{
    if (!m_wrap)
        return m_lines.count();
    rebuildRowIndex();
    return m_rowStart.back();
}

std::pair<RichView::RowRef, qsizetype> RichView::rowsFrom(RowRef r, qsizetype n) const
{
    // Steps one row at a time and returns where it stopped and how many steps it took. A count
    // below |n| means the start or end of the text was reached. Wrapped, it passes through rows,
    // then chunks, then lines, laying out each chunk it enters. Unwrapped, it moves by whole
    // lines.
    qsizetype moved = 0;
    for (; moved < std::abs(n); ++moved) {
        if (n > 0) {
            if (m_wrap && r.row + 1 < layoutOf(r.line, r.chunk).lineCount())
                r = {r.line, r.chunk, r.row + 1};
            else if (m_wrap && r.chunk + 1 < chunksOf(r.line).count())
                r = {r.line, r.chunk + 1, 0};
            else if (r.line + 1 < m_lines.count())
                r = {r.line + 1, 0, 0};
            else
                break;
        } else {
            if (m_wrap && r.row > 0) {
                --r.row;
            } else if (m_wrap && r.chunk > 0) {
                --r.chunk;
                r.row = layoutOf(r.line, r.chunk).lineCount() - 1;
            } else if (r.line > 0) {
                --r.line;
                // Moving up into a line lands on its last chunk's last row.
                r.chunk = m_wrap ? chunksOf(r.line).count() - 1 : 0;
                r.row = m_wrap ? layoutOf(r.line, r.chunk).lineCount() - 1 : 0;
            } else {
                break;
            }
        }
    }
    return {r, moved};
}

RichView::RowRef RichView::lastRow() const
{
    // The last line's last chunk is laid out to learn its real last row.
    const qsizetype line = m_lines.count() - 1;
    if (!m_wrap)
        return {line, 0, 0};
    const qsizetype chunk = chunksOf(line).count() - 1;
    return {line, chunk, layoutOf(line, chunk).lineCount() - 1};
}

RichView::RowRef RichView::topFor(RowRef r) const
{
    // Walks up from the row, adding the heights of the rows above it, until
    // the screen is full; the row itself counts even when taller than that.
    const qreal room = viewport()->height() - 2 * Margin;
    // For example, with a room of 500 and rows of 20, the 26th row up brings used to 520. The top
    // is then the row below it, so 25 rows show.
    qreal used = 0;
    for (RowRef at = r;;) {
        used += m_wrap ? layoutOf(at.line, at.chunk).lineAt(at.row).height() : placeLine(at.line, 0, nullptr);
        if (used > room && at != r)
            return rowsFrom(at, 1).first;
        const auto [above, moved] = rowsFrom(at, -1);
        // No row above means the text's first row is the top.
        if (moved == 0)
            return at;
        at = above;
    }
}

int RichView::shownRows() const
{
    // This counts whole rows of the font's height in the viewport between the margins, never fewer
    // than 1.
    return std::max(1, static_cast<int>((viewport()->height() - 2 * Margin) / lineHeight()));
}

// ---- the screen

std::vector<RichView::Placed> RichView::shownChunks() const
{
    // Lists the chunks to draw, with their origins, from the top row down to the viewport's
    // bottom. Unwrapped, each line is placed as one row of side-by-side chunks.
    std::vector<Placed> out;
    const qreal bottom = viewport()->height();
    qreal y = Margin;
    if (!m_wrap) {
        for (qsizetype line = m_top.line; line < m_lines.count() && y < bottom; ++line)
            y += placeLine(line, y, &out);
        return out;
    }
    qsizetype line = m_top.line;
    // The top's chunk is clamped in case its line now has fewer chunks.
    qsizetype chunk = std::min(m_top.chunk, chunksOf(line).count() - 1);
    for (bool first = true; y < bottom; first = false) {
        const QTextLayout &l = layoutOf(line, chunk);
        const qreal top = y;
        // The first chunk is moved up so that row m_top.row lands at the margin. Its rows above
        // stand off screen, while top keeps the visible top.
        if (first)
            y -= l.lineAt(std::clamp(m_top.row, 0, l.lineCount() - 1)).y();
        out.push_back({line, chunk, &l, QPointF(Margin, y), top, y + heightOf(l)});
        y += heightOf(l);
        if (chunk + 1 < chunksOf(line).count()) {
            ++chunk;
        } else if (line + 1 < m_lines.count()) {
            ++line;
            chunk = 0;
        } else {
            break;
        }
    }
    return out;
}

qreal RichView::placeLine(qsizetype line, qreal top, std::vector<Placed> *out) const
{
    const LineChunks chunks = chunksOf(line);
    // This is the right edge of the screen in line coordinates; chunks past it are not laid out.
    const qreal right = m_hOffset + viewport()->width();
    qsizetype k = 0;
    qreal x = 0;
    if (chunks.count() > 1) {
        const ChunkSizes &sizes = sizesOf(line);
        // Placing starts at the chunk under the left edge. Its x is the summed size of the chunks
        // before it, estimated where they are not laid out.
        k = sizes.chunkAt(std::max<qreal>(0, m_hOffset - Margin));
        x = sizes.before(k);
    }
    // When out is null the line is only measured and returns its height.
    const size_t first = out ? out->size() : 0;
    qreal ascent = 0, descent = 0;
    for (; k < chunks.count(); ++k) {
        const QTextLayout &l = layoutOf(line, k);
        const QTextLine row = l.lineAt(0);
        ascent = std::max(ascent, row.ascent());
        descent = std::max(descent, row.height() - row.ascent());
        if (out)
            out->push_back({line, k, &l, QPointF(Margin - m_hOffset + x, top), top, top});
        // Each chunk advances x by its real width, not by its estimate.
        x += row.horizontalAdvance();
        if (x >= right)
            break;
    }
    // The chunks of a row stand on one baseline.
    if (out)
        for (size_t i = first; i < out->size(); ++i) {
            Placed &p = (*out)[i];
            // For example, with a highest ascent of 12, a chunk whose ascent is 9 starts 3 below
            // the row's top, so every baseline sits at top + 12.
            p.origin.ry() = top + ascent - p.layout->lineAt(0).ascent();
            p.bottom = top + ascent + descent;
        }
    return ascent + descent;
}

// ---- positions

RichView::Spot RichView::spotOf(qsizetype pos, bool upstream) const
{
    const QString &text = m_model.text();
    // Out-of-range positions are clamped to the text, and a position past the line's content moves
    // back to its end.
    pos = std::clamp<qsizetype>(pos, 0, text.size());
    Spot s;
    s.line = m_lines.lineOf(pos);
    pos = std::min(pos, m_lines.contentEnd(text, s.line));
    s.chunk = chunkOfPlace(s.line, pos, upstream);
    s.local = static_cast<int>(pos - chunksOf(s.line).start(s.chunk));
    const QTextLayout &l = layoutOf(s.line, s.chunk);
    const QTextLine row = l.lineForTextPosition(s.local);
    s.row = row.isValid() ? row.lineNumber() : 0;
    // Where two wrapped rows meet, upstream is the end of the first.
    if (m_wrap && upstream && s.row > 0 && s.local == l.lineAt(s.row).textStart())
        --s.row;
    return s;
}

RichView::Spot RichView::caretSpot() const
{
    Spot s = spotOf(m_caret, m_upstream);
    // The caret's offset inside the composing text moves local past the composed part, and the row
    // is found again there; an invalid row keeps the old one.
    if (m_preeditCaret > 0) {
        s.local += m_preeditCaret;
        const QTextLine row = layoutOf(s.line, s.chunk).lineForTextPosition(s.local);
        s.row = row.isValid() ? row.lineNumber() : s.row;
    }
    return s;
}

// The inverse of spotOf's local offset: the chunk's start plus the offset within it.
qsizetype RichView::posOf(const Spot &s) const { return chunksOf(s.line).start(s.chunk) + s.local; }

QRect RichView::rectOf(const Placed &at, const Spot &s) const
{
    const QTextLine row = at.layout->lineAt(std::clamp(s.row, 0, at.layout->lineCount() - 1));
    // The caret is a 1-pixel-wide box as tall as the row. toAlignedRect rounds it out to whole
    // pixels.
    const qreal x = row.cursorToX(s.local);
    return QRectF(at.origin.x() + x, at.origin.y() + row.y(), 1, row.height()).toAlignedRect();
}

QRect RichView::rectOf(const Spot &s) const
{
    // Only chunks now on screen are searched; a spot off screen gives an empty rect.
    for (const Placed &at : shownChunks())
        if (at.line == s.line && at.chunk == s.chunk)
            return rectOf(at, s);
    return {};
}

// The position is taken downstream.
QRect RichView::positionRect(qsizetype pos) const { return rectOf(spotOf(pos, false)); }

qreal RichView::xOf(const Spot &s) const
{
    const QTextLayout &l = layoutOf(s.line, s.chunk);
    const qreal x = l.lineAt(std::clamp(s.row, 0, l.lineCount() - 1)).cursorToX(s.local);
    // Unwrapped, the sizes of the earlier chunks are added, so the x is along the whole line.
    // Wrapped, it stays within the chunk's row.
    if (m_wrap || s.chunk == 0)
        return x;
    return sizesOf(s.line).before(s.chunk) + x;
}

RichView::Place RichView::placeAt(QPoint point) const
{
    const std::vector<Placed> shown = shownChunks();
    if (shown.empty())
        return {};
    // The chunk whose rows reach below the point, else the last; where the
    // view does not wrap, of that row's chunks the last that starts left of it.
    const Placed *hit = &shown.back();
    for (const Placed &at : shown)
        if (point.y() < at.bottom) {
            hit = &at;
            break;
        }
    if (!m_wrap)
        for (const Placed &at : shown)
            if (at.line == hit->line && at.chunk > hit->chunk && at.origin.x() <= point.x())
                hit = &at;
    const QTextLayout &l = *hit->layout;
    const qreal y = point.y() - hit->origin.y();
    int r = 0;
    // The row is the last one whose top is at or above the point.
    while (r + 1 < l.lineCount() && y >= l.lineAt(r + 1).y())
        ++r;
    // Above the screen is its top row, not the rows scrolled away above it.
    if (m_wrap && hit == &shown.front() && point.y() < hit->top)
        r = std::max(r, std::min(m_top.row, l.lineCount() - 1));
    // The point's x is made relative to the chosen chunk's origin.
    return placeInLayoutRow({hit->line, hit->chunk, r, 0}, l, point.x() - hit->origin.x());
}

bool RichView::rowContinues(const Spot &s, const QTextLayout &layout) const
{
    // True when another row of the same line follows, in this chunk or in the next one. It is
    // never true unwrapped.
    return m_wrap && (s.row + 1 < layout.lineCount() || s.chunk + 1 < chunksOf(s.line).count());
}

RichView::Place RichView::placeInLayoutRow(const Spot &s, const QTextLayout &layout, qreal x) const
{
    const QTextLine row = layout.lineAt(s.row);
    // rowEnd is the local offset just past the row's last character.
    const int rowEnd = row.textStart() + row.textLength();
    // Where the next row continues this one, past its end is its end.
    const bool continued = rowContinues(s, layout);
    if (continued && x >= row.x() + row.naturalTextWidth())
        return rowEndPlace({s.line, s.chunk, s.row, rowEnd});
    const int local = row.xToCursor(x);
    // A hit at or past the end of a continued row is marked upstream, so the caret stays on this
    // row rather than the next row's start.
    return {keptOutOfCrLf(posOf({s.line, s.chunk, s.row, local})), continued && local >= rowEnd};
}

RichView::Place RichView::placeInRow(const RowRef &r, qreal x) const
{
    if (m_wrap)
        return placeInLayoutRow({r.line, r.chunk, r.row, 0}, layoutOf(r.line, r.chunk), x);
    // Along a line of chunks, the one under x once it and those before it are laid out.
    const LineChunks chunks = chunksOf(r.line);
    qsizetype k = 0;
    qreal before = 0;
    if (chunks.count() > 1) {
        const ChunkSizes &sizes = sizesOf(r.line);
        // Starting from the estimated chunk, each try lays it out, which refines the sizes through
        // noteLaidOut, then steps right or left while x is outside it. There are at most as many
        // tries as chunks.
        k = sizes.chunkAt(x);
        for (qsizetype tries = 0; tries < chunks.count(); ++tries) {
            layoutOf(r.line, k);
            before = sizes.before(k);
            if (x >= before + sizes.size(k) && k + 1 < chunks.count())
                ++k;
            else if (x < before && k > 0)
                --k;
            else
                break;
        }
    }
    // The chunk's single row maps x to a character, measured from the chunk's left edge.
    const int local = layoutOf(r.line, k).lineAt(0).xToCursor(x - before);
    return {keptOutOfCrLf(chunks.start(k) + local), false};
}

RichView::Place RichView::rowEndPlace(const Spot &s) const
{
    const QTextLayout &l = layoutOf(s.line, s.chunk);
    const QTextLine row = l.lineAt(s.row);
    if (!rowContinues(s, l))
        return {m_lines.contentEnd(m_model.text(), s.line), false};
    const qsizetype end = chunksOf(s.line).start(s.chunk) + row.textStart() + row.textLength();
    // A row broken at a blank ends before it, as in a standard text widget;
    // a row broken elsewhere (between CJK characters, inside a long word)
    // ends at its last character, and the caret stays on that row.
    if (row.textLength() > 0 && m_model.text()[end - 1].isSpace())
        return {end - 1, false};
    // The position after the row's last character is also the next row's start, so it is marked
    // upstream to keep the caret here.
    return {end, true};
}

std::pair<qsizetype, qsizetype> RichView::rowAround(qsizetype pos) const
{
    const QString &text = m_model.text();
    const Spot s = spotOf(pos, false);
    if (!m_wrap)
        return {m_lines.start(s.line), m_lines.contentEnd(text, s.line)};
    const QTextLine row = layoutOf(s.line, s.chunk).lineAt(s.row);
    const qsizetype start = chunksOf(s.line).start(s.chunk) + row.textStart();
    // The row's end is capped at the line's content end.
    return {start, std::min(start + row.textLength(), m_lines.contentEnd(text, s.line))};
}

} // namespace tovaq
