// The view under the mouse: clicks, selecting by dragging (scrolling on its
// own past an edge), dragging text out and dropping it in; and the caret's
// blink while the view has the focus.
#include "views/RichView.h"

#include "platform/TextFiles.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyleHints>

#include <algorithm>

namespace tovaq {

namespace {

// How often the view scrolls on its own while a selection is dragged past an edge.
constexpr int AutoScrollMs = 50;
// Text to drop scrolls the view when it comes this close to an edge.
constexpr int DropScrollMargin = 20;

} // namespace

void RichView::mousePressEvent(QMouseEvent *e)
{
    // The middle button never pastes the X11 selection here; the right button
    // leaves the selection for the popup menu. A press inside the selection
    // may start dragging it.
    if (e->button() == Qt::LeftButton) {
        const Place at = placeAt(e->position().toPoint());
        m_pressAt = e->position().toPoint();
        m_dragUnit = DragUnit::Character;
        m_wantedX = -1;
        if (m_doubleClicked.isValid() &&
            m_doubleClicked.elapsed() < QGuiApplication::styleHints()->mouseDoubleClickInterval() &&
            (m_pressAt - m_doubleClickAt).manhattanLength() < QApplication::startDragDistance()) {
            m_doubleClicked.invalidate();
            m_dragStart = lineAround(at.pos);
            m_dragUnit = DragUnit::Line;
            m_dragging = true;
            m_mayDrag = false;
            select(m_dragStart.first, m_dragStart.second);
            return;
        }
        m_mayDrag = at.pos >= selFrom() && at.pos < selTo() && !(e->modifiers() & Qt::ShiftModifier);
        if (!m_mayDrag) {
            select((e->modifiers() & Qt::ShiftModifier) ? m_anchor : at.pos, at.pos, at.upstream);
            m_dragging = true;
        }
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
    autoScrollTowards(p);
}

void RichView::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton) {
        // A click inside the selection that dragged nothing places the caret.
        if (m_mayDrag) {
            const Place at = placeAt(e->position().toPoint());
            select(at.pos, at.pos, at.upstream);
        }
        m_mayDrag = false;
        m_dragging = false;
        m_autoScroll.stop();
    }
}

void RichView::mouseDoubleClickEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton) {
        m_dragStart = wordAround(positionAt(e->position().toPoint()));
        select(m_dragStart.first, m_dragStart.second);
        m_dragUnit = DragUnit::Word;
        m_dragging = true;
        m_mayDrag = false;
        m_doubleClickAt = e->position().toPoint();
        m_doubleClicked.start();
    }
}

void RichView::dragSelectionTo(Place at)
{
    if (m_dragUnit == DragUnit::Character) {
        select(m_anchor, at.pos, at.upstream);
        return;
    }
    // Whole words or lines: the one the drag started on stays selected.
    const auto [from, to] = m_dragUnit == DragUnit::Word ? wordAround(at.pos) : lineAround(at.pos);
    if (from < m_dragStart.first)
        select(m_dragStart.second, from);
    else
        select(m_dragStart.first, std::max(to, m_dragStart.second));
}

std::pair<qsizetype, qsizetype> RichView::lineAround(qsizetype pos) const
{
    const qsizetype line = m_lines.lineOf(pos);
    return {m_lines.start(line), m_lines.next(m_model.text(), line)};
}

// ---- selecting past an edge

// Where a drag goes without scrolling: the viewport, less a margin near the
// edges for text to drop.
QRect RichView::autoScrollInside() const
{
    const int margin = m_dropping ? DropScrollMargin : 0;
    return viewport()->rect().adjusted(margin, margin, -margin, -margin);
}

// The drop mark, or the end of the selection being dragged, goes to `point`.
void RichView::followDragTo(QPoint point)
{
    if (m_dropping) {
        m_dropAt = positionAt(point);
        viewport()->update();
    } else {
        dragSelectionTo(placeAt(point));
    }
}

void RichView::autoScrollTowards(QPoint point)
{
    m_dragAt = point;
    // Past an edge (or near one, for text to drop) the view scrolls a step now
    // and then on a timer, so it goes on while the mouse is held still.
    if (autoScrollInside().contains(point)) {
        m_autoScroll.stop();
        followDragTo(point);
        return;
    }
    if (!m_autoScroll.isActive())
        m_autoScroll.start(AutoScrollMs, this);
    autoScrollStep();
}

void RichView::autoScrollStep()
{
    const QRect inside = autoScrollInside();
    const QPoint p = m_dragAt;
    // The further past the edge, the faster.
    const int past = p.y() < inside.top() ? p.y() - inside.top() : p.y() > inside.bottom() ? p.y() - inside.bottom() : 0;
    if (past != 0) {
        const qsizetype rows = (past > 0 ? 1 : -1) * (1 + std::abs(past) / std::max(1, static_cast<int>(lineHeight())));
        m_top = rowsFrom(m_top, std::clamp<qsizetype>(rows, -shownRows(), shownRows())).first;
    }
    if (!m_wrap) {
        const int pastSide = p.x() < inside.left() ? p.x() - inside.left() : p.x() > inside.right() ? p.x() - inside.right() : 0;
        const int step = std::max(horizontalScrollBar()->singleStep(), std::abs(pastSide));
        if (pastSide != 0)
            m_hOffset = std::clamp(m_hOffset + (pastSide > 0 ? step : -step), 0, horizontalScrollBar()->maximum());
    }
    updateScrollBars();
    followDragTo(p);
}

// ---- dragging and dropping text

void RichView::dragSelection()
{
    m_mayDrag = false;
    const qsizetype from = selFrom(), to = selTo();
    auto *data = new QMimeData;
    data->setText(shownText(m_model.selText()));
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
    m_dropping = true;
    autoScrollTowards(e->position().toPoint());
    e->acceptProposedAction();
}

void RichView::dragLeaveEvent(QDragLeaveEvent *)
{
    m_dropping = false;
    m_autoScroll.stop();
    m_dropAt = -1;
    viewport()->update();
}

void RichView::dropEvent(QDropEvent *e)
{
    m_dropping = false;
    m_autoScroll.stop();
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

// ---- focus and the caret's blink

void RichView::focusInEvent(QFocusEvent *e)
{
    QAbstractScrollArea::focusInEvent(e);
    restartBlink();
}

void RichView::focusOutEvent(QFocusEvent *e)
{
    QAbstractScrollArea::focusOutEvent(e);
    m_blink.stop();
    m_autoScroll.stop();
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
    if (e->timerId() == m_autoScroll.timerId()) {
        autoScrollStep();
        return;
    }
    if (e->timerId() != m_blink.timerId()) {
        QAbstractScrollArea::timerEvent(e);
        return;
    }
    m_caretOn = !m_caretOn;
    const QRect r = caretRect();
    viewport()->update(r.isNull() ? viewport()->rect() : r.adjusted(-1, -1, 1, 1));
}

} // namespace tovaq
