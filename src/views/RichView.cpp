#include "views/RichView.h"

#include "views/RichViewAccessible.h"
#include "platform/TextFiles.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

namespace tovaq {

namespace {

// Cached layouts beyond this many are dropped before the next paint or sync.
constexpr size_t KeptLayouts = 2000;

qreal heightOf(const QTextLayout &l)
{
    const int n = l.lineCount();
    return n == 0 ? 0 : l.lineAt(n - 1).y() + l.lineAt(n - 1).height();
}

} // namespace

RichView::RichView(ViewModel &model, QWidget *parent) : QAbstractScrollArea(parent), m_model(model)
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
    m_topRow = 0;
    m_rowsStale = true;
    relayout();
}

QString RichView::toPlainText() const
{
    QString t = m_model.text();
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(u'\r', u'\n');
    return t;
}

// ---- the model's changes

void RichView::takeReset()
{
    m_undo.clear();
    m_redo.clear();
    m_lines.rebuild(m_model.text());
    m_topLine = 0;
    m_topRow = 0;
    m_hOffset = 0;
    m_widest = 0;
    m_spansStale = true;
    m_rowsStale = true;
    m_anchor = selFrom();
    m_caret = selTo();
    m_followCaret = true;
    relayout();
    if (QAccessible::isActive()) {
        QAccessibleTextUpdateEvent ev(this, 0, QString(), m_model.text());
        QAccessible::updateAccessibility(&ev);
    }
}

void RichView::takeReplace(qsizetype from, const QString &removed, qsizetype added)
{
    m_lines.replaced(m_model.text(), from, removed.size(), added);
    if (!m_ownEdit) {
        m_undo.clear();
        m_redo.clear();
    }
    m_topLine = std::min(m_topLine, m_lines.count() - 1);
    m_spansStale = true;
    m_rowsStale = true;
    relayout();
    if (QAccessible::isActive()) {
        if (!removed.isEmpty()) {
            QAccessibleTextRemoveEvent ev(this, static_cast<int>(from), removed);
            QAccessible::updateAccessibility(&ev);
        }
        if (added > 0) {
            QAccessibleTextInsertEvent ev(this, static_cast<int>(from), m_model.text().mid(from, added));
            QAccessible::updateAccessibility(&ev);
        }
    }
}

void RichView::takeSelection()
{
    m_anchor = selFrom();
    m_caret = selTo();
    m_wantedX = -1;
    m_followCaret = true;
    scheduleSync();
}

void RichView::takeFormat()
{
    m_spansStale = true;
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
    sendAccessibleCaret();
    viewport()->update();
}

// ---- lines and their layouts

qreal RichView::lineHeight() const { return QFontMetricsF(font()).height(); }

int RichView::textWidth() const { return std::max(1, viewport()->width() - 2 * Margin); }

QList<QTextLayout::FormatRange> RichView::formatsOf(qsizetype from, qsizetype to) const
{
    if (m_spansStale) {
        m_spans.rebuild(m_model.formats());
        m_spansStale = false;
    }
    QList<QTextLayout::FormatRange> out;
    const QList<CharFormatSpan> &spans = m_model.formats();
    for (qsizetype i : m_spans.covering(spans, from, to)) {
        const CharFormatSpan &s = spans[i];
        QTextLayout::FormatRange r;
        r.start = static_cast<int>(std::max(s.start, from) - from);
        r.length = static_cast<int>(std::min(s.start + s.length, to) - from) - r.start;
        if (s.color)
            r.format.setForeground(*s.color);
        if (s.pointSize && *s.pointSize > 0)
            r.format.setFontPointSize(*s.pointSize);
        if (s.bold)
            r.format.setFontWeight(*s.bold ? QFont::Bold : QFont::Normal);
        out.append(r);
    }
    return out;
}

QTextCharFormat RichView::formatAt(qsizetype pos) const
{
    QTextCharFormat f;
    for (const QTextLayout::FormatRange &r : formatsOf(pos, pos + 1))
        f.merge(r.format);
    return f;
}

void RichView::trimLayouts() const
{
    if (m_laid.size() > KeptLayouts)
        m_laid.clear();
}

const QTextLayout &RichView::layoutOf(qsizetype line) const
{
    // Only a stale cache is dropped here: callers hold the layouts they asked
    // for while they lay out others.
    if (m_layoutsStale) {
        m_laid.clear();
        m_layoutsStale = false;
    }
    auto found = m_laid.find(line);
    if (found != m_laid.end())
        return *found->second;

    const QString &text = m_model.text();
    const qsizetype from = m_lines.start(line);
    const qsizetype to = m_lines.contentEnd(text, line);
    auto layout = std::make_unique<QTextLayout>(text.mid(from, to - from), font(), viewport());
    QTextOption option;
    option.setWrapMode(m_wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout->setTextOption(option);
    layout->setFormats(formatsOf(from, to));
    // Text an input method is still composing shows at the caret.
    if (!m_preedit.isEmpty() && line == m_lines.lineOf(m_caret))
        layout->setPreeditArea(inLine(line, m_caret), m_preedit);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    qreal y = 0;
    for (QTextLine row = layout->createLine(); row.isValid(); row = layout->createLine()) {
        if (m_wrap)
            row.setLineWidth(textWidth());
        row.setPosition(QPointF(0, y));
        y += row.height();
        m_widest = std::max(m_widest, row.naturalTextWidth());
    }
    layout->endLayout();

    const int rows = layout->lineCount();
    if (m_wrap && !m_rowsStale && line < static_cast<qsizetype>(m_rows.size()) &&
        m_rows[static_cast<size_t>(line)] != rows) {
        m_rows[static_cast<size_t>(line)] = rows;
        m_prefixStale = true;
    }
    return *(m_laid[line] = std::move(layout));
}

// ---- scrolling

void RichView::rebuildRowIndex() const
{
    if (!m_wrap)
        return;
    const size_t n = static_cast<size_t>(m_lines.count());
    if (m_rowsStale || m_rows.size() != n) {
        // Lines not laid out yet are estimated from their length.
        const QString &text = m_model.text();
        const qreal perRow = std::max<qreal>(1, textWidth() / std::max<qreal>(1, QFontMetricsF(font()).averageCharWidth()));
        m_rows.assign(n, 1);
        for (size_t i = 0; i < n; ++i) {
            const auto line = static_cast<qsizetype>(i);
            const qreal chars = static_cast<qreal>(m_lines.contentEnd(text, line) - m_lines.start(line));
            m_rows[i] = std::max(1, static_cast<int>(std::ceil(chars / perRow)));
        }
        if (!m_layoutsStale)
            for (const auto &[line, laid] : m_laid)
                if (static_cast<size_t>(line) < n)
                    m_rows[static_cast<size_t>(line)] = laid->lineCount();
        m_rowsStale = false;
        m_prefixStale = true;
    }
    if (m_prefixStale) {
        m_rowStart.resize(n + 1);
        m_rowStart[0] = 0;
        for (size_t i = 0; i < n; ++i)
            m_rowStart[i + 1] = m_rowStart[i] + m_rows[i];
        m_prefixStale = false;
    }
}

qsizetype RichView::rowIndex(qsizetype line, int row) const
{
    if (!m_wrap)
        return line;
    rebuildRowIndex();
    return m_rowStart[static_cast<size_t>(line)] + row;
}

int RichView::shownRows() const { return std::max(1, static_cast<int>((viewport()->height() - 2 * Margin) / lineHeight())); }

void RichView::scrollToRow(qsizetype index)
{
    index = std::max<qsizetype>(index, 0);
    if (!m_wrap) {
        m_topLine = std::min(index, m_lines.count() - 1);
        m_topRow = 0;
        return;
    }
    // Past the estimated rows is the last line, whose real rows bound the top.
    rebuildRowIndex();
    const auto at = std::upper_bound(m_rowStart.begin(), m_rowStart.end() - 1, index) - m_rowStart.begin() - 1;
    const qsizetype row = index - m_rowStart[static_cast<size_t>(at)];
    m_topLine = at;
    m_topRow = static_cast<int>(std::min<qsizetype>(row, layoutOf(at).lineCount() - 1));
}

qsizetype RichView::topRowFor(qsizetype line, int row) const
{
    // Walks up from the row, adding the heights of the rows above it, until
    // the screen is full; the row itself counts even when taller than that.
    const qreal room = viewport()->height() - 2 * Margin;
    qreal used = 0;
    bool first = true;
    for (;;) {
        const QTextLayout &l = layoutOf(line);
        for (int r = std::min(row, l.lineCount() - 1); r >= 0; --r) {
            used += l.lineAt(r).height();
            if (used > room && !first)
                return rowIndex(line, r) + 1;
            first = false;
        }
        if (line == 0)
            return 0;
        --line;
        row = INT_MAX;
    }
}

void RichView::updateScrollBars()
{
    QScrollBar *v = verticalScrollBar();
    const qsizetype last = m_lines.count() - 1;
    const qsizetype maxTop = std::min<qsizetype>(topRowFor(last, INT_MAX), INT_MAX);
    const qsizetype top = rowIndex(m_topLine, m_topRow);
    m_settingBars = true;
    v->setRange(0, static_cast<int>(maxTop));
    v->setPageStep(shownRows());
    v->setValue(static_cast<int>(std::min(top, maxTop)));
    QScrollBar *h = horizontalScrollBar();
    if (m_wrap) {
        h->setRange(0, 0);
    } else {
        const qreal estimate = static_cast<qreal>(m_lines.longest()) * QFontMetricsF(font()).averageCharWidth();
        const int content = static_cast<int>(std::ceil(std::max(m_widest, estimate))) + 2 * Margin + 1;
        h->setRange(0, std::max(0, content - viewport()->width()));
        h->setPageStep(viewport()->width());
        h->setSingleStep(QFontMetrics(font()).averageCharWidth() * 2);
        h->setValue(m_hOffset);
        m_barWidest = m_widest;
    }
    m_settingBars = false;
    if (top > maxTop)
        scrollToRow(maxTop);
    m_hOffset = m_wrap ? 0 : h->value();
}

void RichView::scrollContentsBy(int, int)
{
    if (m_settingBars)
        return;
    scrollToRow(verticalScrollBar()->value());
    m_hOffset = m_wrap ? 0 : horizontalScrollBar()->value();
    viewport()->update();
}

template <typename F> void RichView::forShownLines(F &&f) const
{
    const qreal bottom = viewport()->height();
    qreal y = Margin;
    for (qsizetype line = m_topLine; line < m_lines.count() && y < bottom; ++line) {
        const QTextLayout &l = layoutOf(line);
        if (line == m_topLine && m_topRow > 0 && m_topRow < l.lineCount())
            y -= l.lineAt(m_topRow).y();
        if (!f(line, y, l))
            return;
        y += heightOf(l);
    }
}

std::optional<qreal> RichView::lineTop(qsizetype line) const
{
    std::optional<qreal> top;
    forShownLines([&](qsizetype at, qreal y, const QTextLayout &) {
        if (at == line)
            top = y;
        return at < line;
    });
    return top;
}

void RichView::resizeEvent(QResizeEvent *e)
{
    QAbstractScrollArea::resizeEvent(e);
    if (m_wrap) {
        m_rowsStale = true;
        m_layoutsStale = true;
    }
    sync();
}

void RichView::changeEvent(QEvent *e)
{
    QAbstractScrollArea::changeEvent(e);
    if (e->type() == QEvent::FontChange) {
        m_rowsStale = true;
        m_widest = 0;
        relayout();
    }
}

// ---- painting

void RichView::paintEvent(QPaintEvent *)
{
    trimLayouts();
    QPainter p(viewport());
    const qsizetype from = selFrom(), to = selTo();
    const bool showCaret = m_caretOn && hasFocus();
    // Where a long line is shown in pieces, the end of one is the start of the next: the caret is drawn once.
    const qsizetype caretLine = m_lines.lineOf(m_caret);
    const QPalette &pal = palette();
    forShownLines([&](qsizetype line, qreal y, const QTextLayout &l) {
        const qsizetype start = m_lines.start(line);
        const qsizetype end = m_lines.contentEnd(m_model.text(), line);
        QList<QTextLayout::FormatRange> selection;
        if (to > start && from < m_lines.next(m_model.text(), line) && from != to) {
            QTextLayout::FormatRange r;
            r.start = static_cast<int>(std::max(from, start) - start);
            r.length = static_cast<int>(std::min(to, end) - start) - r.start;
            r.format.setBackground(pal.brush(QPalette::Highlight));
            r.format.setForeground(pal.brush(QPalette::HighlightedText));
            if (to > end)
                r.format.setProperty(QTextFormat::FullWidthSelection, true);
            selection.append(r);
        }
        const QPointF at(Margin - m_hOffset, y);
        l.draw(&p, at, selection);
        if (showCaret && line == caretLine)
            l.drawCursor(&p, at, static_cast<int>(m_caret - start) + m_preeditCaret, 1);
        if (m_dropAt >= 0 && line == m_lines.lineOf(m_dropAt))
            l.drawCursor(&p, at, static_cast<int>(m_dropAt - start), 2);
        return true;
    });
    // Lines laid out for the first time may have changed the scroll ranges.
    if (m_prefixStale || (!m_wrap && m_widest > m_barWidest))
        scheduleSync();
}

// ---- positions

QRect RichView::positionRect(qsizetype pos) const
{
    pos = std::clamp<qsizetype>(pos, 0, m_model.text().size());
    const qsizetype line = m_lines.lineOf(pos);
    const std::optional<qreal> top = lineTop(line);
    if (!top)
        return {};
    const QTextLayout &l = layoutOf(line);
    const int local = inLine(line, pos);
    const QTextLine row = l.lineForTextPosition(local);
    if (!row.isValid())
        return {};
    const qreal x = row.cursorToX(local);
    return QRectF(Margin - m_hOffset + x, *top + row.y(), 1, row.height()).toAlignedRect();
}

qsizetype RichView::positionAt(QPoint point) const
{
    qsizetype found = -1;
    qsizetype lastLine = m_topLine;
    qreal lastTop = Margin;
    forShownLines([&](qsizetype line, qreal y, const QTextLayout &l) {
        lastLine = line;
        lastTop = y;
        if (point.y() >= y + heightOf(l))
            return true;
        found = line;
        return false;
    });
    const qsizetype line = found >= 0 ? found : lastLine;
    const QTextLayout &l = layoutOf(line);
    const qreal y = point.y() - lastTop;
    int r = 0;
    while (r + 1 < l.lineCount() && y >= l.lineAt(r + 1).y())
        ++r;
    if (point.y() < Margin && line == m_topLine)
        r = std::min(m_topRow, l.lineCount() - 1);
    const int local = l.lineAt(r).xToCursor(point.x() - Margin + m_hOffset);
    return keptOutOfCrLf(m_lines.start(line) + local);
}

void RichView::ensureCaretVisible() { ensureVisible(m_caret); }

void RichView::ensureVisible(qsizetype pos)
{
    pos = std::clamp<qsizetype>(pos, 0, m_model.text().size());
    const qsizetype line = m_lines.lineOf(pos);
    const QTextLayout &l = layoutOf(line);
    const int local = inLine(line, pos);
    const QTextLine row = l.lineForTextPosition(local);
    const int r = row.isValid() ? row.lineNumber() : 0;
    const qsizetype index = rowIndex(line, r);
    const qsizetype top = rowIndex(m_topLine, m_topRow);
    if (index < top) {
        scrollToRow(index);
    } else {
        const qsizetype lowest = topRowFor(line, r);
        if (lowest > top)
            scrollToRow(lowest);
    }
    if (!m_wrap && row.isValid()) {
        const int x = static_cast<int>(row.cursorToX(local));
        const int room = viewport()->width() - 2 * Margin;
        if (x < m_hOffset)
            m_hOffset = std::max(0, x - room / 4);
        else if (x > m_hOffset + room)
            m_hOffset = x - room + room / 4;
    }
    updateScrollBars();
    viewport()->update();
}

// ---- caret movement

qsizetype RichView::keptOutOfCrLf(qsizetype pos) const
{
    const QString &t = m_model.text();
    pos = std::clamp<qsizetype>(pos, 0, t.size());
    if (pos > 0 && pos < t.size() && t[pos - 1] == u'\r' && t[pos] == u'\n')
        --pos;
    if (pos > 0 && pos < t.size() && t[pos - 1].isHighSurrogate() && t[pos].isLowSurrogate())
        --pos;
    return pos;
}

int RichView::inLine(qsizetype line, qsizetype pos) const
{
    return static_cast<int>(std::min(pos, m_lines.contentEnd(m_model.text(), line)) - m_lines.start(line));
}

qsizetype RichView::stepLeft(qsizetype pos) const
{
    const QString &t = m_model.text();
    if (pos <= 0)
        return 0;
    if (pos >= 2 && ((t[pos - 2] == u'\r' && t[pos - 1] == u'\n') ||
                     (t[pos - 2].isHighSurrogate() && t[pos - 1].isLowSurrogate())))
        return pos - 2;
    return pos - 1;
}

qsizetype RichView::stepRight(qsizetype pos) const
{
    const QString &t = m_model.text();
    if (pos >= t.size())
        return t.size();
    if (pos + 1 < t.size() &&
        ((t[pos] == u'\r' && t[pos + 1] == u'\n') || (t[pos].isHighSurrogate() && t[pos + 1].isLowSurrogate())))
        return pos + 2;
    return pos + 1;
}

qsizetype RichView::rowStep(qsizetype pos, int rows) const
{
    qsizetype line = m_lines.lineOf(pos);
    const QTextLayout *l = &layoutOf(line);
    const int local = inLine(line, pos);
    const QTextLine row = l->lineForTextPosition(local);
    int r = row.isValid() ? row.lineNumber() : 0;
    const qreal x = m_wantedX >= 0 ? m_wantedX : (row.isValid() ? row.cursorToX(local) : 0);
    for (int step = 0; step < std::abs(rows); ++step) {
        if (rows > 0) {
            if (r + 1 < l->lineCount()) {
                ++r;
            } else if (line + 1 < m_lines.count()) {
                l = &layoutOf(++line);
                r = 0;
            } else {
                return m_model.text().size();
            }
        } else {
            if (r > 0) {
                --r;
            } else if (line > 0) {
                l = &layoutOf(--line);
                r = l->lineCount() - 1;
            } else {
                return 0;
            }
        }
    }
    return keptOutOfCrLf(m_lines.start(line) + l->lineAt(r).xToCursor(x));
}

qsizetype RichView::rowEdge(qsizetype pos, bool end) const
{
    const qsizetype line = m_lines.lineOf(pos);
    const QTextLayout &l = layoutOf(line);
    const qsizetype start = m_lines.start(line);
    const int local = inLine(line, pos);
    const QTextLine row = l.lineForTextPosition(local);
    if (!row.isValid())
        return pos;
    if (!end)
        return start + row.textStart();
    qsizetype to = start + row.textStart() + row.textLength();
    // A wrapped row ends before the space it broke at.
    if (row.lineNumber() + 1 < l.lineCount() && to > start + row.textStart() && m_model.text()[to - 1].isSpace())
        --to;
    return keptOutOfCrLf(to);
}

qsizetype RichView::wordEdge(qsizetype pos, bool forward) const
{
    const QString &t = m_model.text();
    const auto isWord = [&](qsizetype i) { return t[i].isLetterOrNumber() || t[i] == u'_'; };
    if (forward) {
        // A line break is passed over like a sign, so the caret never sticks at a line's end.
        if (pos < t.size() && !isWord(pos) && (!t[pos].isSpace() || t[pos] == u'\r' || t[pos] == u'\n'))
            return stepRight(pos);
        while (pos < t.size() && isWord(pos))
            ++pos;
        while (pos < t.size() && t[pos].isSpace() && t[pos] != u'\r' && t[pos] != u'\n')
            ++pos;
        return keptOutOfCrLf(pos);
    }
    while (pos > 0 && t[pos - 1].isSpace() && t[pos - 1] != u'\n')
        --pos;
    if (pos > 0 && !isWord(pos - 1))
        return stepLeft(pos);
    while (pos > 0 && isWord(pos - 1))
        --pos;
    return pos;
}

std::pair<qsizetype, qsizetype> RichView::wordAround(qsizetype pos) const
{
    const qsizetype line = m_lines.lineOf(pos);
    const qsizetype start = m_lines.start(line);
    const qsizetype end = m_lines.contentEnd(m_model.text(), line);
    const QString text = m_model.text().mid(start, end - start);
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, text);
    words.setPosition(static_cast<qsizetype>(std::min(pos, end) - start));
    qsizetype from = words.isAtBoundary() ? words.position() : words.toPreviousBoundary();
    words.setPosition(std::min(pos, end) - start);
    qsizetype to = words.toNextBoundary();
    if (from < 0)
        from = 0;
    if (to < 0)
        to = text.size();
    return {start + from, start + to};
}

void RichView::select(qsizetype anchor, qsizetype caret)
{
    m_anchor = keptOutOfCrLf(anchor);
    m_caret = keptOutOfCrLf(caret);
    const qsizetype from = std::min(m_anchor, m_caret);
    m_model.setSelectionFromWidget(from, std::max(m_anchor, m_caret) - from);
    restartBlink();
    sendAccessibleCaret();
    viewport()->update();
}

void RichView::applyEdit(qsizetype from, qsizetype length, const QString &text)
{
    m_ownEdit = true;
    m_model.setSelectionFromWidget(from, length);
    m_model.setSelText(text);
    m_ownEdit = false;
    restartBlink();
}

void RichView::replaceSelection(const QString &text)
{
    const qsizetype from = selFrom();
    const qsizetype length = m_model.selLength();
    if (length == 0 && text.isEmpty())
        return;
    Edit edit{from, m_model.selText(), text};
    applyEdit(from, length, text);
    m_redo.clear();
    // Characters typed one after another are taken back together.
    Edit *last = m_undo.empty() ? nullptr : &m_undo.back();
    const auto typed = [](const QString &t) {
        return !t.contains(u'\n') && !t.contains(u'\r') && !t.contains(u'\t') && !t.endsWith(u' ');
    };
    if (edit.removed.isEmpty() && text.size() == 1 && typed(text) && last && last->removed.isEmpty() &&
        last->from + last->inserted.size() == from && typed(last->inserted))
        last->inserted += text;
    else
        m_undo.push_back(std::move(edit));
}

void RichView::undo()
{
    if (m_undo.empty())
        return;
    Edit e = std::move(m_undo.back());
    m_undo.pop_back();
    applyEdit(e.from, e.inserted.size(), e.removed);
    m_redo.push_back(std::move(e));
}

void RichView::redo()
{
    if (m_redo.empty())
        return;
    Edit e = std::move(m_redo.back());
    m_redo.pop_back();
    applyEdit(e.from, e.removed.size(), e.inserted);
    m_undo.push_back(std::move(e));
}

void RichView::copyToClipboard() const
{
    if (m_model.selLength() > 0)
        QGuiApplication::clipboard()->setText(m_model.selText());
}

bool RichView::moveByKey(QKeyEvent *e)
{
    struct Move {
        QKeySequence::StandardKey move, extend;
        int kind;
    };
    static const Move moves[] = {
        {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, 0},
        {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar, 1},
        {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord, 2},
        {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord, 3},
        {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, 4},
        {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine, 5},
        {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage, 6},
        {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage, 7},
        {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine, 8},
        {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine, 9},
        {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument, 10},
        {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument, 11},
    };
    if (e == QKeySequence::SelectAll) {
        select(0, m_model.text().size());
        return true;
    }
    for (const Move &m : moves) {
        const bool extend = e == m.extend;
        if (!extend && e != m.move)
            continue;
        const bool vertical = m.kind >= 4 && m.kind <= 7;
        if (vertical && m_wantedX < 0) {
            const QRect r = positionRect(m_caret);
            m_wantedX = r.isNull() ? -1 : r.x() - Margin + m_hOffset;
        }
        qsizetype to = m_caret;
        const bool selected = m_model.selLength() > 0;
        switch (m.kind) {
        case 0: to = !extend && selected ? selTo() : stepRight(m_caret); break;
        case 1: to = !extend && selected ? selFrom() : stepLeft(m_caret); break;
        case 2: to = wordEdge(m_caret, true); break;
        case 3: to = wordEdge(m_caret, false); break;
        case 4: to = rowStep(m_caret, 1); break;
        case 5: to = rowStep(m_caret, -1); break;
        case 6: to = rowStep(m_caret, shownRows()); break;
        case 7: to = rowStep(m_caret, -shownRows()); break;
        case 8: to = rowEdge(m_caret, false); break;
        case 9: to = rowEdge(m_caret, true); break;
        case 10: to = 0; break;
        case 11: to = m_model.text().size(); break;
        }
        const qreal keepX = m_wantedX;
        select(extend ? m_anchor : to, to);
        m_wantedX = vertical ? keepX : -1;
        ensureCaretVisible();
        return true;
    }
    return false;
}

bool RichView::editByKey(QKeyEvent *e)
{
    const bool selected = m_model.selLength() > 0;
    if (e == QKeySequence::Undo) {
        undo();
    } else if (e == QKeySequence::Redo) {
        redo();
    } else if (e == QKeySequence::Copy) {
        copyToClipboard();
    } else if (e == QKeySequence::Cut) {
        copyToClipboard();
        if (selected)
            replaceSelection(QString());
    } else if (e == QKeySequence::Paste) {
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        if (data && data->hasText())
            replaceSelection(withCrLf(data->text()));
    } else if (e->key() == Qt::Key_Backspace && !(e->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))) {
        if (!selected)
            select(m_caret, stepLeft(m_caret));
        replaceSelection(QString());
    } else if (e == QKeySequence::Delete) {
        if (!selected)
            select(m_caret, stepRight(m_caret));
        replaceSelection(QString());
    } else if (e == QKeySequence::DeleteStartOfWord || e == QKeySequence::DeleteEndOfWord) {
        if (!selected)
            select(m_caret, wordEdge(m_caret, e == QKeySequence::DeleteEndOfWord));
        replaceSelection(QString());
    } else if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        replaceSelection(QStringLiteral("\r\n"));
    } else if (e->key() == Qt::Key_Tab && !(e->modifiers() & ~Qt::KeypadModifier)) {
        replaceSelection(QStringLiteral("\t"));
    } else {
        const QString text = e->text();
        const bool control = (e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) &&
                             !(e->modifiers() & Qt::AltModifier);
        if (text.isEmpty() || control || !std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); }))
            return false;
        replaceSelection(text);
    }
    return true;
}

void RichView::keyPressEvent(QKeyEvent *e)
{
    if (moveByKey(e) || editByKey(e)) {
        e->accept();
        return;
    }
    QAbstractScrollArea::keyPressEvent(e);
}

bool RichView::focusNextPrevChild(bool) { return false; }

void RichView::inputMethodEvent(QInputMethodEvent *e)
{
    if (!e->commitString().isEmpty() || e->replacementLength() > 0) {
        if (e->replacementLength() > 0) {
            const qsizetype from = std::clamp<qsizetype>(m_caret + e->replacementStart(), 0, m_model.text().size());
            select(from, std::min(from + e->replacementLength(), m_model.text().size()));
        }
        replaceSelection(e->commitString());
    }
    showPreedit(e->preeditString(), e->attributes());
    e->accept();
}

void RichView::showPreedit(const QString &text, const QList<QInputMethodEvent::Attribute> &attributes)
{
    if (text.isEmpty() && m_preedit.isEmpty())
        return;
    m_preedit = text;
    m_preeditCaret = static_cast<int>(text.size());
    for (const QInputMethodEvent::Attribute &a : attributes)
        if (a.type == QInputMethodEvent::Cursor)
            m_preeditCaret = std::clamp(a.start, 0, static_cast<int>(text.size()));
    if (text.isEmpty())
        m_preeditCaret = 0;
    m_layoutsStale = true;
    viewport()->update();
}

QVariant RichView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    const qsizetype line = m_lines.lineOf(m_caret);
    const qsizetype start = m_lines.start(line);
    const qsizetype end = m_lines.contentEnd(m_model.text(), line);
    switch (query) {
    case Qt::ImEnabled: return true;
    case Qt::ImCursorRectangle: return QRectF(caretRect().translated(viewport()->pos())); // in the view's own coordinates
    case Qt::ImFont: return font();
    case Qt::ImHints: return static_cast<int>(Qt::ImhMultiLine);
    case Qt::ImSurroundingText: return m_model.text().mid(start, end - start);
    case Qt::ImCursorPosition: return static_cast<int>(std::min(m_caret, end) - start);
    case Qt::ImAnchorPosition: return static_cast<int>(std::clamp(m_anchor, start, end) - start);
    case Qt::ImCurrentSelection: return m_model.selText();
    default: return QAbstractScrollArea::inputMethodQuery(query);
    }
}

// ---- mouse and focus

void RichView::mousePressEvent(QMouseEvent *e)
{
    // The middle button never pastes the X11 selection here; the right button
    // leaves the selection for the popup menu. A press inside the selection
    // may start dragging it.
    if (e->button() == Qt::LeftButton) {
        const qsizetype at = positionAt(e->position().toPoint());
        m_pressAt = e->position().toPoint();
        m_mayDrag = at >= selFrom() && at < selTo() && !(e->modifiers() & Qt::ShiftModifier);
        if (!m_mayDrag) {
            select((e->modifiers() & Qt::ShiftModifier) ? m_anchor : at, at);
            m_dragging = true;
        }
        m_wantedX = -1;
    }
}

void RichView::mouseMoveEvent(QMouseEvent *e)
{
    if (!(e->buttons() & Qt::LeftButton))
        return;
    const QPoint p = e->position().toPoint();
    if (m_mayDrag) {
        if ((p - m_pressAt).manhattanLength() >= QApplication::startDragDistance())
            dragSelection();
        return;
    }
    if (!m_dragging)
        return;
    // Dragging past the top or the bottom scrolls a row at a time.
    if (p.y() < 0)
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (p.y() > viewport()->height())
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    select(m_anchor, positionAt(p));
}

void RichView::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton) {
        // A click inside the selection that dragged nothing places the caret.
        if (m_mayDrag) {
            const qsizetype at = positionAt(e->position().toPoint());
            select(at, at);
        }
        m_mayDrag = false;
        m_dragging = false;
    }
}

// ---- dragging and dropping text

void RichView::dragSelection()
{
    m_mayDrag = false;
    const qsizetype from = selFrom(), to = selTo();
    auto *data = new QMimeData;
    data->setText(m_model.selText());
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    m_droppedHere = false;
    const Qt::DropAction done = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    // Moved to another place: the text leaves this view (a move within the
    // view was made by the drop itself).
    if (done == Qt::MoveAction && !m_droppedHere) {
        select(from, to);
        replaceSelection(QString());
    }
}

void RichView::dragEnterEvent(QDragEnterEvent *e)
{
    if (e->mimeData()->hasText())
        e->acceptProposedAction();
}

void RichView::dragMoveEvent(QDragMoveEvent *e)
{
    if (!e->mimeData()->hasText())
        return;
    m_dropAt = positionAt(e->position().toPoint());
    e->acceptProposedAction();
    viewport()->update();
}

void RichView::dragLeaveEvent(QDragLeaveEvent *)
{
    m_dropAt = -1;
    viewport()->update();
}

void RichView::dropEvent(QDropEvent *e)
{
    m_dropAt = -1;
    if (!e->mimeData()->hasText())
        return;
    const QString text = withCrLf(e->mimeData()->text());
    qsizetype at = positionAt(e->position().toPoint());
    const qsizetype from = selFrom(), to = selTo();
    const bool moveHere = e->source() == this && e->dropAction() == Qt::MoveAction;
    if (moveHere) {
        m_droppedHere = true;
        // Dropped on itself: nothing moves.
        if (at >= from && at <= to) {
            e->acceptProposedAction();
            viewport()->update();
            return;
        }
        select(from, to);
        replaceSelection(QString());
        if (at > to)
            at -= to - from;
    }
    select(at, at);
    replaceSelection(text);
    select(at, at + text.size());
    e->acceptProposedAction();
    setFocus(Qt::MouseFocusReason);
}

void RichView::mouseDoubleClickEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton) {
        const auto [from, to] = wordAround(positionAt(e->position().toPoint()));
        select(from, to);
        m_dragging = false;
    }
}

void RichView::focusInEvent(QFocusEvent *e)
{
    QAbstractScrollArea::focusInEvent(e);
    restartBlink();
}

void RichView::focusOutEvent(QFocusEvent *e)
{
    QAbstractScrollArea::focusOutEvent(e);
    m_blink.stop();
    m_caretOn = false;
    showPreedit(QString(), {});
    viewport()->update();
}

void RichView::restartBlink()
{
    m_caretOn = true;
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    if (hasFocus() && flash > 0)
        m_blink.start(flash / 2, this);
    else
        m_blink.stop();
    viewport()->update();
}

void RichView::timerEvent(QTimerEvent *e)
{
    if (e->timerId() != m_blink.timerId()) {
        QAbstractScrollArea::timerEvent(e);
        return;
    }
    m_caretOn = !m_caretOn;
    const QRect r = caretRect();
    viewport()->update(r.isNull() ? viewport()->rect() : r.adjusted(-1, -1, 1, 1));
}

void RichView::sendAccessibleCaret()
{
    if (!QAccessible::isActive())
        return;
    QAccessibleTextCursorEvent ev(this, static_cast<int>(m_caret));
    QAccessible::updateAccessibility(&ev);
}

} // namespace tovaq
