#pragma once

#include <QAccessibleWidget>

#include <functional>
#include <utility>

namespace tovaq {

class RichView;

// A view as assistive technology reads and edits it, like a standard Qt rich
// text widget: the text as shown, each line break one "\n", and offsets,
// caret, selection and character rectangles counted in it; the format of
// every stretch the view draws, in the attribute names and forms such a
// widget reports. Changes are told as Qt's text events, in the same offsets:
// an edit with its removed and inserted text; text set into an empty view as
// inserted; a text replaced whole, or a change of more than
// RichView::MaxToldChange characters, as an update that carries no text, at
// the offset from which the text is to be read again, followed by the caret
// (and the selection, when one was told). The Linux accessibility bus carries
// no event for an update without text, so there a screen reader hears of such
// a change by the caret event and reads the text through this interface.
class RichViewAccessible : public QAccessibleWidget,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface {
public:
    explicit RichViewAccessible(RichView *view);

    void *interface_cast(QAccessible::InterfaceType t) override;
    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;

    // QAccessibleTextInterface
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                             int *endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                            int *endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                         int *endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

    // QAccessibleEditableTextInterface
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString &text) override;
    void replaceText(int startOffset, int endOffset, const QString &text) override;

private:
    RichView *view() const;
    // An offset of the shown text as a text position of the view's model, and back.
    qsizetype toText(int offset) const;
    int toShown(qsizetype pos) const;
    // Where the character, word, sentence, row, line or whole text at an
    // offset starts and ends, as a standard Qt text widget finds them.
    std::pair<int, int> boundaries(int offset, QAccessible::TextBoundaryType type) const;
    // The word or sentence around an offset, looked for in the stretch of its line about it.
    std::pair<int, int> foundAround(int offset, QAccessible::TextBoundaryType type) const;
    QString textOf(std::pair<int, int> range, int *startOffset, int *endOffset) const;
};

// Makes the views answer assistive technology through the interface above.
void installRichViewAccessibility();

// Whether the views' accessibility events are listened to: by assistive
// technology, or by a test through the listener below.
bool accessibilityListening();
// Sends an event of a view to assistive technology and the listener.
void sendAccessibleEvent(QAccessibleEvent &event);
// Lets a test hear the views' accessibility events (an empty one stops).
void setAccessibilityListener(std::function<void(QAccessibleEvent *)> listener);

} // namespace tovaq
