#pragma once

#include "views/ShownLines.h"
#include "views/SpanLookup.h"
#include "state/ViewModel.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QInputMethodEvent>
#include <QTextCharFormat>
#include <QTextLayout>

#include <memory>
#include <unordered_map>

namespace tovaq {

// A rich text view drawn straight from its ViewModel: the model keeps the
// text (CR LF counted as two), the selection and the formats, and the view
// lays out only the lines on screen. Opening, replacing, typing and
// highlighting cost what is shown plus what changed, whatever the size of the
// text. The caret never rests inside a CR LF. Its own context menu and the
// X11 middle-click paste are off: the program's popup menu and copy and paste
// take their place.
class RichView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit RichView(ViewModel &model, QWidget *parent = nullptr);
    ~RichView() override;
    ViewModel &model() { return m_model; }
    const ViewModel &model() const { return m_model; }
    void setWordWrap(bool on);
    bool wordWrap() const { return m_wrap; }

    // The text as shown, each line break one "\n".
    QString toPlainText() const;
    // The format the character at text position pos is drawn in.
    QTextCharFormat formatAt(qsizetype pos) const;
    // Where text position pos is drawn (an insertion point's rectangle, in
    // the viewport), empty when it is not on screen.
    QRect positionRect(qsizetype pos) const;
    // The text position nearest a point of the viewport.
    qsizetype positionAt(QPoint point) const;
    QRect caretRect() const { return positionRect(m_caret); }
    // The caret and the other end of the selection (the model keeps its start and length).
    qsizetype caretPosition() const { return m_caret; }
    qsizetype anchorPosition() const { return m_anchor; }
    // The first line on screen (lines end at line breaks).
    qsizetype firstShownLine() const { return m_topLine; }
    qsizetype lineCount() const { return m_lines.count(); }
    // Brings the caret, or text position pos, on screen.
    void ensureCaretVisible();
    void ensureVisible(qsizetype pos);

    // Selects from anchor to caret (clipped to the text, kept off the middle
    // of a CR LF) and hands the selection to the model.
    void select(qsizetype anchor, qsizetype caret);
    // Replaces the selection with text as a typed key or a paste does.
    void replaceSelection(const QString &text);
    // Takes back the last edit made in the view, or makes it again. The
    // program's own changes of the text end what can be taken back.
    void undo();
    void redo();

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent *e) override;
    void inputMethodEvent(QInputMethodEvent *e) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dragMoveEvent(QDragMoveEvent *e) override;
    void dragLeaveEvent(QDragLeaveEvent *e) override;
    void dropEvent(QDropEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void changeEvent(QEvent *e) override;
    void timerEvent(QTimerEvent *e) override;
    bool focusNextPrevChild(bool next) override;

private:
    // An edit made in the view: `removed` at `from` became `inserted`.
    struct Edit {
        qsizetype from = 0;
        QString removed;
        QString inserted;
    };
    // Replaces from..from+length with text on the model's side, as the view's own edit.
    void applyEdit(qsizetype from, qsizetype length, const QString &text);

    // ---- the model's changes
    void takeReset();
    void takeReplace(qsizetype from, const QString &removed, qsizetype added);
    void takeSelection();
    void takeFormat();
    // Lays out afresh at the next paint; the scroll bars and the caret follow
    // once the changes of this turn are in.
    void relayout();
    void scheduleSync();
    void sync();

    // ---- lines and their layouts
    const QTextLayout &layoutOf(qsizetype line) const;
    // Drops the cached layouts once there are too many; never while a caller holds one.
    void trimLayouts() const;
    QList<QTextLayout::FormatRange> formatsOf(qsizetype from, qsizetype to) const;
    qreal lineHeight() const;
    int textWidth() const;
    static constexpr int Margin = 4;

    // ---- scrolling: the top of the screen is row m_topRow of line m_topLine
    qsizetype rowIndex(qsizetype line, int row) const;
    void scrollToRow(qsizetype rowIndex);
    void updateScrollBars();
    void rebuildRowIndex() const;
    // The highest top row that still shows row `row` of `line` whole.
    qsizetype topRowFor(qsizetype line, int row) const;
    int shownRows() const;
    // The viewport's y of the top of a line on screen, or nothing.
    std::optional<qreal> lineTop(qsizetype line) const;
    // Lines from the top of the screen down to its bottom, with their tops.
    template <typename F> void forShownLines(F &&f) const;

    // ---- caret movement
    qsizetype stepLeft(qsizetype pos) const;
    qsizetype stepRight(qsizetype pos) const;
    qsizetype rowStep(qsizetype pos, int rows) const;
    qsizetype rowEdge(qsizetype pos, bool end) const;
    qsizetype wordEdge(qsizetype pos, bool forward) const;
    std::pair<qsizetype, qsizetype> wordAround(qsizetype pos) const;
    qsizetype keptOutOfCrLf(qsizetype pos) const;
    // Text position pos as a position in its line's layout (a line break's at the line's end).
    int inLine(qsizetype line, qsizetype pos) const;
    // The selection's start and end, in text order.
    qsizetype selFrom() const { return m_model.selStart(); }
    qsizetype selTo() const { return m_model.selStart() + m_model.selLength(); }
    bool moveByKey(QKeyEvent *e);
    bool editByKey(QKeyEvent *e);
    void copyToClipboard() const;
    void restartBlink();
    // Shows the text an input method is composing, with its caret.
    void showPreedit(const QString &text, const QList<QInputMethodEvent::Attribute> &attributes);
    // Drags the selection out; a move takes it out of the text.
    void dragSelection();
    void sendAccessibleCaret();

    ViewModel &m_model;
    ShownLines m_lines;
    mutable SpanLookup m_spans;
    bool m_wrap = false;
    qsizetype m_anchor = 0;
    qsizetype m_caret = 0;
    qsizetype m_topLine = 0;
    int m_topRow = 0;
    int m_hOffset = 0;
    qreal m_wantedX = -1;
    bool m_dragging = false;
    bool m_mayDrag = false;
    bool m_droppedHere = false;
    QPoint m_pressAt;
    qsizetype m_dropAt = -1;
    QString m_preedit;
    int m_preeditCaret = 0;
    bool m_caretOn = false;
    bool m_syncPosted = false;
    bool m_followCaret = false;
    QBasicTimer m_blink;
    std::vector<Edit> m_undo;
    std::vector<Edit> m_redo;
    bool m_ownEdit = false;
    mutable std::unordered_map<qsizetype, std::unique_ptr<QTextLayout>> m_laid;
    mutable std::vector<int> m_rows;           // rows of each line when wrapping, measured or estimated
    mutable std::vector<qsizetype> m_rowStart; // rows before each line, when wrapping
    mutable bool m_rowsStale = true;
    mutable bool m_prefixStale = true;
    mutable bool m_layoutsStale = true;
    mutable bool m_spansStale = true;
    mutable qreal m_widest = 0;
    qreal m_barWidest = 0;
    bool m_settingBars = false;
};

} // namespace tovaq
