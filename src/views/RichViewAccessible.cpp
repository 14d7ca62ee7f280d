/*
 * Lets assistive technology read and edit a RichView through Qt's text and editable-text
 * interfaces, counting every offset in the shown text and converting it to and from model
 * positions through the view's lines(). Reads return copies of the model text, passed through
 * answered() so that large answers ask for freed memory to be released. Character, word, sentence,
 * row, paragraph and whole-text ranges all come from boundaries(), which the before, at and after
 * queries call again on a neighbouring offset. Edits select the range in the view and then replace
 * the selection. A factory installed once builds the interface for each RichView, and events go to
 * an optional test listener and to QAccessible when it is active.
 */
#include "views/RichViewAccessible.h"

#include "platform/Memory.h"
#include "platform/TextFiles.h"
#include "views/RichView.h"
#include "views/TextAttributes.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace tovaq {

namespace {

// The listener is a function-local static, so it exists from first use and starts empty; an empty
// listener is what accessibilityListening() and sendAccessibleEvent() treat as no listener.
std::function<void(QAccessibleEvent *)> &listener()
{
    static std::function<void(QAccessibleEvent *)> l;
    return l;
}

// An answer this long is a big copy of the text, and the accessibility bus
// makes another to send it; both are freed once it is sent, and that memory
// goes back to the system when the program is idle again.
constexpr qsizetype BigAnswer = qsizetype(1) << 20;

// Takes the text by value and returns it unchanged; at BigAnswer, 1 << 20 = 1,048,576 UTF-16
// units, or more it also asks for freed memory to go back to the system.
QString answered(QString text)
{
    if (text.size() >= BigAnswer)
        releaseFreedMemoryWhenIdle();
    return text;
}

} // namespace

RichViewAccessible::RichViewAccessible(RichView *view) : QAccessibleWidget(view, QAccessible::EditableText) {}

RichView *RichViewAccessible::view() const { return static_cast<RichView *>(widget()); }

qsizetype RichViewAccessible::toText(int offset) const
{
    // Maps a shown offset to a model position using the model's current text, so the result
    // follows every edit.
    return view()->lines().fromShown(view()->model().text(), offset);
}

int RichViewAccessible::toShown(qsizetype pos) const
{
    return static_cast<int>(view()->lines().toShown(view()->model().text(), pos));
}

// The static_casts adjust this to the right base subobject, which multiple inheritance needs for
// Qt to reach the text interfaces.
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
        return answered(view()->toPlainText());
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
    // Only selection index 0 exists, and an empty selection reports 0, 0 so callers never read
    // stale offsets.
    if (selectionIndex != 0 || m.selLength() == 0)
        return;
    *startOffset = toShown(m.selStart());
    *endOffset = toShown(m.selStart() + m.selLength());
}

// The selection count is 0 or 1, matching the single selection that selection() reports.
int RichViewAccessible::selectionCount() const { return view()->model().selLength() > 0 ? 1 : 0; }

void RichViewAccessible::addSelection(int startOffset, int endOffset) { setSelection(0, startOffset, endOffset); }

// Removing the selection collapses it to a bare caret at the caret position, so the caret does not
// move.
void RichViewAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        view()->select(view()->caretPosition(), view()->caretPosition());
}

void RichViewAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex == 0)
        view()->select(toText(startOffset), toText(endOffset));
}

int RichViewAccessible::cursorPosition() const { return toShown(view()->caretPosition()); }

void RichViewAccessible::setCursorPosition(int position) { view()->select(toText(position), toText(position)); }

QString RichViewAccessible::text(int startOffset, int endOffset) const
{
    const qsizetype from = toText(startOffset);
    // A reversed range is clamped to an empty one, so a start past the end gives an empty string
    // rather than a negative length.
    const qsizetype to = std::max(from, toText(endOffset));
    return answered(shownText(view()->model().text().mid(from, to - from)));
}

int RichViewAccessible::characterCount() const
{
    return static_cast<int>(view()->lines().shownSize(view()->model().text()));
}

// Searches only the stretch that textAround() returns, a few chunks around the position, so a very
// long line is never scanned whole.
std::pair<int, int> RichViewAccessible::foundAround(int offset, QAccessible::TextBoundaryType type) const
{
    const qsizetype pos = toText(offset);
    if (type == QAccessible::WordBoundary) {
        // A line break stands for itself.
        const auto [from, to] = view()->wordAround(pos);
        // An empty word range, as at a line break, falls back to one character, so the answer is
        // never empty.
        if (from == to)
            return boundaries(offset, QAccessible::CharBoundary);
        return {toShown(from), toShown(to)};
    }
    // A sentence, as a standard Qt text widget finds it within its paragraph.
    const auto [from, to] = view()->textAround(pos);
    const QString stretch = view()->model().text().mid(from, to - from);
    QTextBoundaryFinder sentences(QTextBoundaryFinder::Sentence, stretch);
    // Clamping keeps the finder inside the stretch, which is measured from 0 at its start.
    const qsizetype at = std::clamp(pos, from, to) - from;
    sentences.setPosition(at);
    qsizetype start = at;
    // At the start of a sentence the offset itself is the start; elsewhere the previous boundary
    // is used, and -1 when there is none becomes the stretch start below.
    if (!(sentences.boundaryReasons() & QTextBoundaryFinder::StartOfItem))
        start = sentences.toPreviousBoundary();
    const qsizetype end = sentences.toNextBoundary();
    return {toShown(from + std::max<qsizetype>(start, 0)), toShown(end < 0 ? to : from + end)};
}

std::pair<int, int> RichViewAccessible::boundaries(int offset, QAccessible::TextBoundaryType type) const
{
    // Offsets are clamped to 0 through count, so an out-of-range request gets the nearest valid
    // range.
    const int count = characterCount();
    offset = std::clamp(offset, 0, count);
    switch (type) {
    case QAccessible::CharBoundary: {
        const QString two = text(offset, offset + 2);
        // A surrogate pair is one character of two units: at offset 5 with an emoji in units 5 and
        // 6 the result is {5, 7}; anywhere else it is {5, 6}, cut at count.
        const int step = two.size() == 2 && two[0].isHighSurrogate() && two[1].isLowSurrogate() ? 2 : 1;
        return {offset, std::min(count, offset + step)};
    }
    case QAccessible::WordBoundary:
    case QAccessible::SentenceBoundary: return foundAround(offset, type);
    case QAccessible::LineBoundary: {
        const auto [from, to] = view()->rowAround(toText(offset));
        return {toShown(from), toShown(to)};
    }
    case QAccessible::ParagraphBoundary: {
        const ShownLines &lines = view()->lines();
        const qsizetype line = lines.lineOf(toText(offset));
        // A paragraph runs from its line's start to its content end, so the line break itself is
        // left out.
        return {toShown(lines.start(line)), toShown(lines.contentEnd(view()->model().text(), line))};
    }
    case QAccessible::NoBoundary: break;
    }
    // NoBoundary, and any type not handled above, answers the whole text.
    return {0, count};
}

QString RichViewAccessible::textOf(std::pair<int, int> range, int *startOffset, int *endOffset) const
{
    *startOffset = range.first;
    *endOffset = range.second;
    return text(range.first, range.second);
}

QString RichViewAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                                         int *endOffset) const
{
    return textOf(boundaries(offset, boundaryType), startOffset, endOffset);
}

QString RichViewAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                             int *startOffset, int *endOffset) const
{
    // The previous unit is the one that contains the character just before the current unit's
    // start; at the text's start there is none, so the answer is empty at 0.
    const int first = boundaries(offset, boundaryType).first;
    if (first <= 0)
        return textOf({0, 0}, startOffset, endOffset);
    return textOf(boundaries(first - 1, boundaryType), startOffset, endOffset);
}

QString RichViewAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                                            int *endOffset) const
{
    const int count = characterCount();
    int next = boundaries(offset, boundaryType).second;
    // A row or paragraph ends before its line break; the next starts after it.
    const bool lines = boundaryType == QAccessible::LineBoundary || boundaryType == QAccessible::ParagraphBoundary;
    // Stepping over a single "\n" moves from the end of one row's content to the start of the next
    // row, not back onto the break.
    if (lines && next < count && text(next, next + 1) == QStringLiteral("\n"))
        ++next;
    // Past the last unit the answer is empty at count.
    if (next >= count)
        return textOf({count, count}, startOffset, endOffset);
    return textOf(boundaries(next, boundaryType), startOffset, endOffset);
}

QRect RichViewAccessible::characterRect(int offset) const
{
    // A null rectangle from the view means the position is not laid out or shown, so no rectangle
    // is reported.
    const QRect at = view()->positionRect(toText(offset));
    if (at.isNull())
        return {};
    // As wide as up to the next character on the same row, else as the character itself.
    const QRect next = view()->positionRect(toText(offset + 1));
    QRect r = at;
    // The width reaches the next character only when it sits on the same row to the right; at a
    // row's end, or with right-to-left text, the font's advance is used instead, at least 1 pixel
    // wide.
    if (!next.isNull() && next.top() == at.top() && next.left() > at.left())
        r.setRight(next.left() - 1);
    else if (const QString ch = text(offset, offset + 1); !ch.isEmpty() && ch != u'\n')
        r.setWidth(std::max(1, QFontMetrics(view()->font()).horizontalAdvance(ch)));
    // Viewport coordinates become global screen coordinates, which is how assistive technology
    // expects them.
    return QRect(view()->viewport()->mapToGlobal(r.topLeft()), r.size());
}

int RichViewAccessible::offsetAtPoint(const QPoint &point) const
{
    const QPoint local = view()->viewport()->mapFromGlobal(point);
    // Points outside the viewport give -1, not the nearest character.
    if (!view()->viewport()->rect().contains(local))
        return -1;
    return toShown(view()->positionAt(local));
}

void RichViewAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    // The start is made visible last, so when the whole range cannot fit, the start's
    // ensureVisible call decides where the view ends up.
    view()->ensureVisible(toText(endIndex));
    view()->ensureVisible(toText(startIndex));
}

QString RichViewAccessible::attributes(int offset, int *startOffset, int *endOffset) const
{
    // As a standard Qt text widget: -2 is the caret, -1 and the end the last character.
    const int count = characterCount();
    if (offset == -2)
        offset = cursorPosition();
    // With empty text count is 0, so both -1 and 0 become -1 here and fall into the invalid case
    // below.
    if (offset == -1 || offset == count)
        offset = count - 1;
    if (offset < 0 || offset > count) {
        *startOffset = *endOffset = -1;
        return {};
    }
    const qsizetype pos = toText(offset);
    const auto [from, to] = view()->formatRun(pos);
    *startOffset = toShown(from);
    *endOffset = toShown(to);
    // Only the point size, weight and foreground colour come from the run's format; the rest of
    // the font, and the background, always come from the view.
    const QTextCharFormat f = view()->formatAt(pos);
    QFont font = view()->font();
    if (f.hasProperty(QTextFormat::FontPointSize))
        font.setPointSizeF(f.fontPointSize());
    if (f.hasProperty(QTextFormat::FontWeight))
        font.setWeight(static_cast<QFont::Weight>(f.fontWeight()));
    const QPalette &pal = view()->palette();
    const QColor foreground = f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color() : pal.color(QPalette::Text);
    return accessibleAttributes(font, foreground, pal.color(QPalette::Base));
}

void RichViewAccessible::deleteText(int startOffset, int endOffset) { replaceText(startOffset, endOffset, {}); }

void RichViewAccessible::insertText(int offset, const QString &text) { replaceText(offset, offset, text); }

void RichViewAccessible::replaceText(int startOffset, int endOffset, const QString &text)
{
    // Text given with "\n" line ends takes the view's CR LF.
    view()->select(toText(startOffset), toText(endOffset));
    // The range is selected first so that replaceSelection() puts the edit in the view's undo
    // history.
    view()->replaceSelection(withCrLf(text));
}

namespace {

QAccessibleInterface *richViewFactory(const QString &className, QObject *object)
{
    // The match is on the class's qualified name, so a subclass, which reports a different name,
    // gets no interface here.
    if (className == QLatin1String("tovaq::RichView") && object && object->isWidgetType())
        return new RichViewAccessible(static_cast<RichView *>(object));
    return nullptr;
}

} // namespace

void installRichViewAccessibility()
{
    // A static initialised by a lambda runs once even when called again or from several threads,
    // so the factory is never installed twice.
    static const bool installed = [] {
        QAccessible::installFactory(richViewFactory);
        return true;
    }();
    (void)installed;
}

// Events need building only when something hears them: an active accessibility bridge or a test
// listener.
bool accessibilityListening() { return QAccessible::isActive() || listener(); }

void sendAccessibleEvent(QAccessibleEvent &event)
{
    // The test listener hears each event first, then Qt's accessibility layer if it is active.
    if (listener())
        listener()(&event);
    if (QAccessible::isActive())
        QAccessible::updateAccessibility(&event);
}

void setAccessibilityListener(std::function<void(QAccessibleEvent *)> l) { listener() = std::move(l); }

} // namespace tovaq
