#include "views/RichViewAccessible.h"

#include "views/RichView.h"

#include <algorithm>

namespace tovaq {

RichViewAccessible::RichViewAccessible(RichView *view) : QAccessibleWidget(view, QAccessible::EditableText) {}

RichView *RichViewAccessible::view() const { return static_cast<RichView *>(widget()); }

void *RichViewAccessible::interface_cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    if (t == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface *>(this);
    return QAccessibleWidget::interface_cast(t);
}

QString RichViewAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return view()->model().text();
    return QAccessibleWidget::text(t);
}

QAccessible::State RichViewAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.editable = true;
    s.multiLine = true;
    s.selectableText = true;
    return s;
}

void RichViewAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
    const TextModel &m = view()->model();
    if (selectionIndex != 0 || m.selLength() == 0)
        return;
    *startOffset = static_cast<int>(m.selStart());
    *endOffset = static_cast<int>(m.selStart() + m.selLength());
}

int RichViewAccessible::selectionCount() const { return view()->model().selLength() > 0 ? 1 : 0; }

void RichViewAccessible::addSelection(int startOffset, int endOffset) { setSelection(0, startOffset, endOffset); }

void RichViewAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        view()->select(view()->caretPosition(), view()->caretPosition());
}

void RichViewAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex == 0)
        view()->select(startOffset, endOffset);
}

int RichViewAccessible::cursorPosition() const { return static_cast<int>(view()->caretPosition()); }

void RichViewAccessible::setCursorPosition(int position) { view()->select(position, position); }

QString RichViewAccessible::text(int startOffset, int endOffset) const
{
    const QString &t = view()->model().text();
    const qsizetype from = std::clamp<qsizetype>(startOffset, 0, t.size());
    return t.mid(from, std::clamp<qsizetype>(endOffset, from, t.size()) - from);
}

int RichViewAccessible::characterCount() const { return static_cast<int>(view()->model().text().size()); }

QRect RichViewAccessible::characterRect(int offset) const
{
    const QRect at = view()->positionRect(offset);
    if (at.isNull())
        return {};
    const QRect next = view()->positionRect(offset + 1);
    QRect r = at;
    if (!next.isNull() && next.top() == at.top() && next.left() > at.left())
        r.setRight(next.left() - 1);
    return QRect(view()->viewport()->mapToGlobal(r.topLeft()), r.size());
}

int RichViewAccessible::offsetAtPoint(const QPoint &point) const
{
    const QPoint local = view()->viewport()->mapFromGlobal(point);
    if (!view()->viewport()->rect().contains(local))
        return -1;
    return static_cast<int>(view()->positionAt(local));
}

void RichViewAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    view()->ensureVisible(endIndex);
    view()->ensureVisible(startIndex);
}

QString RichViewAccessible::attributes(int offset, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = offset;
    return {};
}

void RichViewAccessible::deleteText(int startOffset, int endOffset) { replaceText(startOffset, endOffset, {}); }

void RichViewAccessible::insertText(int offset, const QString &text) { replaceText(offset, offset, text); }

void RichViewAccessible::replaceText(int startOffset, int endOffset, const QString &text)
{
    view()->select(startOffset, endOffset);
    view()->replaceSelection(text);
}

namespace {

QAccessibleInterface *richViewFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("tovaq::RichView") && object && object->isWidgetType())
        return new RichViewAccessible(static_cast<RichView *>(object));
    return nullptr;
}

} // namespace

void installRichViewAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(richViewFactory);
        return true;
    }();
    (void)installed;
}

} // namespace tovaq
