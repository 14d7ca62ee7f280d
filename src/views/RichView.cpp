#include "views/RichView.h"

#include "views/RichViewAccessible.h"

#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <utility>

namespace tovaq {

namespace {

int clampedInt(qsizetype v) { return static_cast<int>(std::clamp<qsizetype>(v, 0, INT_MAX)); }

} // namespace

RichView::RichView(ViewModel &model, QWidget *parent)
    : QAbstractScrollArea(parent), m_model(model), m_formats(model)
{
    installRichViewAccessibility();
    setObjectName(model.objectName());
    setContextMenuPolicy(Qt::NoContextMenu);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setCursor(Qt::IBeamCursor);
    verticalScrollBar()->setSingleStep(1);
    connect(&m_model, &TextModel::textReset, this, &RichView::takeReset);
    connect(&m_model, &ViewModel::textReplaced, this, &RichView::takeReplace);
    connect(&m_model, &TextModel::selectionChanged, this, &RichView::takeSelection);
    connect(&m_model, &ViewModel::formatApplied, this, &RichView::takeFormat);
    connect(&m_model, &TextModel::visibleChanged, this, &QWidget::setVisible);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setVisible(m_model.isVisible());
    takeReset();
}

RichView::~RichView() = default;

void RichView::setWordWrap(bool on)
{
    if (on == m_wrap)
        return;
    m_wrap = on;
    setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    m_hOffset = 0;
    m_top = {m_top.line, 0, 0};
    m_upstream = false;
    m_chunkSizes.clear();
    m_widest = 0;
    m_rowsStale = true;
    relayout();
}

std::pair<qsizetype, qsizetype> RichView::formatRun(qsizetype pos) const
{
    const QString &text = m_model.text();
    const qsizetype line = m_lines.lineOf(std::clamp<qsizetype>(pos, 0, text.size()));
    return m_formats.run(pos, m_lines.start(line), m_lines.next(text, line));
}

// ---- the model's changes

void RichView::takeReset()
{
    m_undo.clear();
    m_redo.clear();
    m_lines.rebuild(m_model.text());
    m_top = {};
    m_hOffset = 0;
    m_hShift = 0;
    m_widest = 0;
    m_chunkSizes.clear();
    m_formats.changed();
    m_rowsStale = true;
    m_anchor = selFrom();
    m_caret = selTo();
    m_upstream = false;
    m_followCaret = true;
    relayout();
    noticeReset();
}

void RichView::takeReplace(qsizetype from, const QString &removed, qsizetype added)
{
    const qsizetype firstLine = m_lines.lineOf(from);
    const qsizetype lastLine = m_lines.lineOf(from + removed.size());
    const qsizetype linesBefore = m_lines.count();
    m_lines.replaced(m_model.text(), from, removed.size(), added);
    keepChunkSizes(firstLine, lastLine, from, removed.size(), added);
    if (!m_ownEdit) {
        m_undo.clear();
        m_redo.clear();
    }
    m_top.line = std::min(m_top.line, m_lines.count() - 1);
    m_formats.changed();
    m_rowsStale = true;
    // An edit within a line that leaves the lines as they were (a typed
    // character) lays out that line again, and the one before it, whose
    // break the edit may have touched; any other lays out afresh.
    if (firstLine == lastLine && m_lines.count() == linesBefore) {
        dropLayouts(std::max<qsizetype>(firstLine - 1, 0), firstLine);
        scheduleSync();
    } else {
        relayout();
    }
    noticeTextChange(from, removed, added);
}

void RichView::keepChunkSizes(qsizetype firstLine, qsizetype lastLine, qsizetype from, qsizetype removed,
                              qsizetype added)
{
    if (m_chunkSizes.empty())
        return;
    const qsizetype linesAdded = m_lines.lineOf(from + added) - lastLine;
    const bool withinLine = firstLine == lastLine && linesAdded == 0 && std::abs(added - removed) < LineChunks::MaxChars;
    std::map<qsizetype, ChunkSizes> kept;
    for (auto &[line, sizes] : m_chunkSizes) {
        if (line < firstLine) {
            kept.emplace(line, std::move(sizes));
        } else if (line > lastLine) {
            kept.emplace(line + linesAdded, std::move(sizes));
        } else if (withinLine) {
            // A small edit inside a long line leaves its chunks near the sizes they had.
            const LineChunks chunks = chunksOf(line);
            const qsizetype last = chunks.count() - 1;
            if (last == 0)
                continue;
            sizes.edited(chunks.count(), estimatedSize(chunks.start(last), chunks.end(last)));
            kept.emplace(line, std::move(sizes));
        }
    }
    m_chunkSizes = std::move(kept);
}

void RichView::takeSelection()
{
    m_anchor = selFrom();
    m_caret = selTo();
    m_upstream = false;
    m_wantedX = -1;
    m_followCaret = true;
    // The view's own edit tells its caret at once; the program's moves are
    // told once they are done, at the end of the turn, however many there were.
    if (m_ownEdit)
        noticeCaret();
    scheduleSync();
}

void RichView::takeFormat()
{
    m_formats.changed();
    relayout();
}

void RichView::relayout()
{
    m_layoutsStale = true;
    scheduleSync();
}

void RichView::scheduleSync()
{
    if (m_syncPosted)
        return;
    m_syncPosted = true;
    QMetaObject::invokeMethod(this, &RichView::sync, Qt::QueuedConnection);
}

void RichView::sync()
{
    m_syncPosted = false;
    trimLayouts();
    updateScrollBars();
    if (m_followCaret) {
        m_followCaret = false;
        ensureCaretVisible();
    }
    noticeCaret();
    updateMicroFocus();
    viewport()->update();
}

// ---- scrolling

void RichView::applyShift()
{
    if (m_hShift == 0)
        return;
    m_hOffset = std::max(0, static_cast<int>(std::lround(m_hOffset + m_hShift)));
    m_hShift = 0;
    if (!m_settingBars) {
        m_settingBars = true;
        horizontalScrollBar()->setValue(m_hOffset);
        m_settingBars = false;
    }
}

void RichView::updateScrollBars()
{
    // The top row is kept to one that is there after the text or the width changed.
    m_top.line = std::min(m_top.line, m_lines.count() - 1);
    m_top.chunk = m_wrap ? std::min(m_top.chunk, chunksOf(m_top.line).count() - 1) : 0;
    m_top.row = m_wrap ? std::clamp(m_top.row, 0, layoutOf(m_top.line, m_top.chunk).lineCount() - 1) : 0;
    // The rows on screen are measured before the ranges are set, so a text
    // that fits on one screen is never taken for one that does not.
    shownChunks();
    applyShift();
    const RowRef maxTop = topFor(lastRow());
    if (maxTop < m_top)
        m_top = maxTop;
    m_settingBars = true;
    QScrollBar *v = verticalScrollBar();
    v->setRange(0, clampedInt(rowIndex(maxTop)));
    v->setPageStep(shownRows());
    v->setValue(clampedInt(rowIndex(m_top)));
    QScrollBar *h = horizontalScrollBar();
    if (m_wrap) {
        h->setRange(0, 0);
    } else {
        const qreal estimate = static_cast<qreal>(m_lines.longest()) * QFontMetricsF(font()).averageCharWidth();
        const qreal content = std::ceil(std::max(m_widest, estimate)) + 2 * Margin + 1;
        h->setRange(0, clampedInt(static_cast<qsizetype>(content) - viewport()->width()));
        h->setPageStep(viewport()->width());
        h->setSingleStep(QFontMetrics(font()).averageCharWidth() * 2);
        h->setValue(m_hOffset);
    }
    m_settingBars = false;
    m_hOffset = m_wrap ? 0 : h->value();
    m_barsStale = false;
}

void RichView::scrollContentsBy(int, int)
{
    if (m_settingBars)
        return;
    m_top = rowAtIndex(verticalScrollBar()->value());
    m_hOffset = m_wrap ? 0 : horizontalScrollBar()->value();
    updateMicroFocus();
    viewport()->update();
}

void RichView::ensureVisible(qsizetype pos, bool upstream)
{
    const Spot s = spotOf(pos, upstream);
    const RowRef top = m_top;
    const int hOffset = m_hOffset;
    if (!m_wrap) {
        // Sideways first: how tall the rows above are depends on what of them is shown.
        const qreal x = xOf(s);
        const int room = viewport()->width() - 2 * Margin;
        if (x < m_hOffset)
            m_hOffset = std::max(0, static_cast<int>(x) - room / 4);
        else if (x > m_hOffset + room)
            m_hOffset = static_cast<int>(x) - room + room / 4;
    }
    const RowRef row = rowOf(s);
    if (row < m_top)
        m_top = row;
    else if (const RowRef lowest = topFor(row); m_top < lowest)
        m_top = lowest;
    updateScrollBars();
    // The input method hears of the caret where it moved; here only when the
    // view scrolled under it.
    if (m_top != top || m_hOffset != hOffset)
        updateMicroFocus();
    viewport()->update();
}

void RichView::resizeEvent(QResizeEvent *e)
{
    QAbstractScrollArea::resizeEvent(e);
    if (m_wrap) {
        m_rowsStale = true;
        m_layoutsStale = true;
        m_chunkSizes.clear();
    }
    // A scroll bar shown or hidden while the ranges are set resizes the
    // view; the ranges are set again once that is done.
    if (m_settingBars)
        scheduleSync();
    else
        sync();
}

void RichView::changeEvent(QEvent *e)
{
    QAbstractScrollArea::changeEvent(e);
    if (e->type() == QEvent::FontChange) {
        m_rowsStale = true;
        m_widest = 0;
        m_narrowWidth = m_wideWidth = 0;
        m_chunkSizes.clear();
        relayout();
    }
}

// ---- painting

void RichView::paintEvent(QPaintEvent *)
{
    trimLayouts();
    std::vector<Placed> shown = shownChunks();
    if (m_hShift != 0) {
        applyShift();
        shown = shownChunks();
    }
    QPainter p(viewport());
    const QString &text = m_model.text();
    const qsizetype from = selFrom(), to = selTo();
    const Spot caret = caretSpot();
    const bool showCaret = m_caretOn && hasFocus();
    const QPalette &pal = palette();
    for (const Placed &at : shown) {
        const LineChunks chunks = chunksOf(at.line);
        const qsizetype start = chunks.start(at.chunk), end = chunks.end(at.chunk);
        const bool lastChunk = at.chunk + 1 == chunks.count();
        QList<QTextLayout::FormatRange> selection;
        if (from != to && to > start && from < (lastChunk ? m_lines.next(text, at.line) : end)) {
            QTextLayout::FormatRange r;
            r.start = static_cast<int>(std::max(from, start) - start);
            r.length = static_cast<int>(std::min(to, end) - start) - r.start;
            r.format.setBackground(pal.brush(QPalette::Highlight));
            r.format.setForeground(pal.brush(QPalette::HighlightedText));
            // Selected past the line's end: its break is shown selected.
            if (lastChunk && to > end)
                r.format.setProperty(QTextFormat::FullWidthSelection, true);
            selection.append(r);
        }
        at.layout->draw(&p, at.origin, selection);
        if (showCaret && at.line == caret.line && at.chunk == caret.chunk)
            p.fillRect(rectOf(at, caret), pal.text());
        if (m_dropAt >= 0 && m_dropAt >= start && m_dropAt <= end && m_lines.lineOf(m_dropAt) == at.line) {
            const Spot drop = spotOf(m_dropAt, false);
            if (drop.chunk == at.chunk)
                p.fillRect(rectOf(at, drop).adjusted(0, 0, 1, 0), pal.text());
        }
    }
    // Rows or widths laid out for the first time may have changed the scroll ranges.
    if (m_barsStale)
        scheduleSync();
}

// ---- what assistive technology is told

void RichView::noticeReset()
{
    const QString &text = m_model.text();
    const bool wasEmpty = std::exchange(m_wasEmpty, text.isEmpty());
    if (!accessibilityListening())
        return;
    // Text put into an empty view is told as inserted, when it is small.
    if (wasEmpty && text.size() <= MaxToldChange) {
        if (text.isEmpty())
            return;
        QAccessibleTextUpdateEvent ev(this, 0, QString(), shownText(text));
        sendAccessibleEvent(ev);
        return;
    }
    noticeRewritten(0);
    noticeCaret();
}

void RichView::noticeRewritten(qsizetype at)
{
    QAccessibleTextUpdateEvent ev(this, static_cast<int>(at), QString(), QString());
    sendAccessibleEvent(ev);
    // The caret is told next whether it moved or not: it is the only news of
    // the change the accessibility bus carries. A selection told before is
    // told again too, so one the change took away is heard to go.
    const bool hadSelection = m_toldAnchor != m_toldCaret;
    m_toldCaret = -1;
    m_toldAnchor = hadSelection ? -2 : -1;
}

void RichView::noticeTextChange(qsizetype from, const QString &removed, qsizetype added)
{
    const QString &text = m_model.text();
    m_wasEmpty = text.isEmpty();
    if (!accessibilityListening())
        return;
    // The change as shown: a CR just before it or an LF just after it may
    // make one line break with a character the edit added or took away.
    const bool crBefore = from > 0 && text[from - 1] == u'\r';
    const qsizetype begin = crBefore ? from - 1 : from;
    if (removed.size() > MaxToldChange || added > MaxToldChange) {
        noticeRewritten(m_lines.toShown(text, begin));
        return;
    }
    const qsizetype end = from + added;
    const bool lfAfter = end < text.size() && text[end] == u'\n';
    QString before = shownText((crBefore ? QStringLiteral("\r") : QString()) + removed +
                               (lfAfter ? QStringLiteral("\n") : QString()));
    QString after = shownText(text.mid(begin, end + (lfAfter ? 1 : 0) - begin));
    qsizetype same = 0;
    while (same < before.size() && same < after.size() && before[same] == after[same])
        ++same;
    qsizetype sameEnd = 0;
    while (sameEnd < before.size() - same && sameEnd < after.size() - same &&
           before[before.size() - 1 - sameEnd] == after[after.size() - 1 - sameEnd])
        ++sameEnd;
    before = before.mid(same, before.size() - same - sameEnd);
    after = after.mid(same, after.size() - same - sameEnd);
    const int at = static_cast<int>(m_lines.toShown(text, begin) + same);
    if (before.isEmpty() && !after.isEmpty()) {
        QAccessibleTextInsertEvent ev(this, at, after);
        sendAccessibleEvent(ev);
    } else if (after.isEmpty() && !before.isEmpty()) {
        QAccessibleTextRemoveEvent ev(this, at, before);
        sendAccessibleEvent(ev);
    } else if (!before.isEmpty()) {
        QAccessibleTextUpdateEvent ev(this, at, before, after);
        sendAccessibleEvent(ev);
    }
}

void RichView::noticeCaret()
{
    if (m_caret == m_toldCaret && m_anchor == m_toldAnchor)
        return;
    const bool moved = m_caret != m_toldCaret;
    const bool selected = m_anchor != m_caret || m_toldAnchor != m_toldCaret;
    m_toldCaret = m_caret;
    m_toldAnchor = m_anchor;
    if (!accessibilityListening())
        return;
    const QString &text = m_model.text();
    const int caret = static_cast<int>(m_lines.toShown(text, m_caret));
    if (selected) {
        QAccessibleTextSelectionEvent ev(this, static_cast<int>(m_lines.toShown(text, m_anchor)), caret);
        sendAccessibleEvent(ev);
    }
    if (moved) {
        QAccessibleTextCursorEvent ev(this, caret);
        sendAccessibleEvent(ev);
    }
}

} // namespace tovaq
