#pragma once

#include "state/ViewModel.h"
#include "views/ChunkSizes.h"
#include "views/LineChunks.h"
#include "views/ShownLines.h"
#include "views/ViewFormats.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QTextCharFormat>
#include <QTextLayout>

#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace tovaq {

// A rich text view drawn straight from its ViewModel: the model keeps the
// text (CR LF counted as two), the selection and the formats, and the view
// lays out only what is on screen. A line longer than LineChunks::MaxChars is
// laid out a chunk at a time: side by side on one row where the view does not
// wrap, one chunk's rows after another's where it does. Opening, replacing,
// typing and highlighting cost what is shown plus what changed, whatever the
// size of the text. The caret never rests inside a CR LF; at the boundary of
// two wrapped rows it stands at the end of the first or the start of the
// second, as the key or click that put it there meant. Its own context menu
// and the X11 middle-click paste are off: the program's popup menu and copy
// and paste take their place.
class RichView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit RichView(ViewModel &model, QWidget *parent = nullptr);
    ~RichView() override;
    ViewModel &model() { return m_model; }
    const ViewModel &model() const { return m_model; }
    void setWordWrap(bool on);
    bool wordWrap() const { return m_wrap; }

    // The text as shown, each line break one "\n", and its lines.
    QString toPlainText() const { return shownText(m_model.text()); }
    const ShownLines &lines() const { return m_lines; }
    // The format the character at text position pos is drawn in.
    QTextCharFormat formatAt(qsizetype pos) const { return m_formats.at(pos).charFormat(); }
    // The stretch around text position pos drawn in one format, within its
    // line and the line's break.
    std::pair<qsizetype, qsizetype> formatRun(qsizetype pos) const;
    // Where text position pos is drawn (an insertion point's rectangle, in
    // the viewport), empty when it is not on screen. At the boundary of two
    // wrapped rows, the start of the second.
    QRect positionRect(qsizetype pos) const;
    // The text position nearest a point of the viewport.
    qsizetype positionAt(QPoint point) const { return placeAt(point).pos; }
    // Where the caret is drawn.
    QRect caretRect() const { return rectOf(caretSpot()); }
    // The caret and the other end of the selection (the model keeps its start and length).
    qsizetype caretPosition() const { return m_caret; }
    qsizetype anchorPosition() const { return m_anchor; }
    // The first line on screen (lines end at line breaks).
    qsizetype firstShownLine() const { return m_top.line; }
    qsizetype lineCount() const { return m_lines.count(); }
    // The rows the text takes on screen as far as they are known: a line's
    // rows where the view wraps, else one a line.
    qsizetype rowCount() const;
    // The stretch of pos's line about it in which a word or a sentence
    // around pos is looked for: the chunks at and next to pos's.
    std::pair<qsizetype, qsizetype> textAround(qsizetype pos) const;
    // The word around pos, as a double click selects it.
    std::pair<qsizetype, qsizetype> wordAround(qsizetype pos) const;
    // The text positions where the row holding pos starts and ends.
    std::pair<qsizetype, qsizetype> rowAround(qsizetype pos) const;
    // Brings the caret, or text position pos, on screen.
    void ensureCaretVisible() { ensureVisible(m_caret, m_upstream); }
    void ensureVisible(qsizetype pos) { ensureVisible(pos, false); }

    // Selects from anchor to caret (clipped to the text, kept off the middle
    // of a CR LF) and hands the selection to the model.
    void select(qsizetype anchor, qsizetype caret) { select(anchor, caret, false); }
    // Replaces the selection with text as a typed key or a paste does.
    void replaceSelection(const QString &text);
    // Takes back the last edit made in the view, or makes it again. The
    // program's own changes of the text end what can be taken back.
    void undo();
    void redo();

    // The most characters a change may remove or add and still be told to
    // assistive technology with its text; a bigger one, and the program's
    // replacement of a text that was not empty, are told without it.
    static constexpr qsizetype MaxToldChange = 1 << 16;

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
    // A row on screen: row `row` of chunk `chunk` of a line where the view
    // wraps, else a whole line (chunk and row 0). Rows compare in text order.
    struct RowRef {
        qsizetype line = 0;
        qsizetype chunk = 0;
        int row = 0;
        auto operator<=>(const RowRef &) const = default;
    };
    // Where a text position stands: its line, chunk, row, and its place in the chunk.
    struct Spot {
        qsizetype line = 0;
        qsizetype chunk = 0;
        int row = 0;
        int local = 0;
    };
    // A text position, and whether it is meant at the end of the row before
    // (where two wrapped rows meet) rather than the start of the next.
    struct Place {
        qsizetype pos = 0;
        bool upstream = false;
    };
    // A chunk laid out on screen: drawn at `origin`, its rows within top..bottom.
    struct Placed {
        qsizetype line;
        qsizetype chunk;
        const QTextLayout *layout;
        QPointF origin;
        qreal top;
        qreal bottom;
    };
    // An edit made in the view: `removed` at `from` became `inserted`.
    struct Edit {
        qsizetype from = 0;
        QString removed;
        QString inserted;
    };

    void select(qsizetype anchor, qsizetype caret, bool upstream);
    void ensureVisible(qsizetype pos, bool upstream);
    // Replaces from..to with text as a typed key or a paste does, to be taken back by undo.
    void replaceRange(qsizetype from, qsizetype to, const QString &text);
    // Deletes the selection, or the text from the caret to pos.
    void deleteTowards(qsizetype pos);
    // Replaces from..from+length with text on the model's side, as the view's own edit.
    void applyEdit(qsizetype from, qsizetype length, const QString &text);

    // ---- the model's changes (RichView.cpp)
    void takeReset();
    void takeReplace(qsizetype from, const QString &removed, qsizetype added);
    void takeSelection();
    void takeFormat();
    // The long lines' chunk sizes after an edit of `removed` characters at
    // `from` (lines firstLine..lastLine before it) became `added` ones.
    void keepChunkSizes(qsizetype firstLine, qsizetype lastLine, qsizetype from, qsizetype removed,
                        qsizetype added);
    // Lays out afresh at the next paint; the scroll bars and the caret follow
    // once the changes of this turn are in.
    void relayout();
    void scheduleSync();
    void sync();
    void updateScrollBars();
    // Keeps what is on screen in place while chunks to the left of it are
    // laid out for the first time (see noteLaidOut).
    void applyShift();

    // ---- accessibility notices (RichView.cpp)
    void noticeTextChange(qsizetype from, const QString &removed, qsizetype added);
    void noticeReset();
    // Tells of a change too big to copy: an update event at shown offset `at`
    // with neither removed nor inserted text, which says that the text from
    // there on is to be read again through the text interface.
    void noticeRewritten(qsizetype at);
    // Tells of a moved caret or a changed selection, once, when one of them changed.
    void noticeCaret();

    // ---- lines, chunks and their layouts (RichViewLayout.cpp)
    LineChunks chunksOf(qsizetype line) const;
    const QTextLayout &layoutOf(qsizetype line, qsizetype chunk) const;
    // Takes a new layout's rows or width into the line's sizes.
    void noteLaidOut(qsizetype line, qsizetype chunk, qsizetype chunks, const QTextLayout &layout) const;
    // The sizes of a long line's chunks, estimated where they are not laid out.
    ChunkSizes &sizesOf(qsizetype line) const;
    double estimatedSize(qsizetype from, qsizetype to) const;
    qreal estimatedWidth(qsizetype from, qsizetype to) const;
    // The chunk of `line` a place is in (the chunk before where it ends one upstream).
    qsizetype chunkOfPlace(qsizetype line, qsizetype pos, bool upstream) const;
    // Drops the cached layouts of lines firstLine..lastLine; never while a caller holds one.
    void dropLayouts(qsizetype firstLine, qsizetype lastLine) const;
    // Drops the cached layouts once they hold too much; never while a caller holds one.
    void trimLayouts() const;
    qreal lineHeight() const;
    int textWidth() const;
    static constexpr int Margin = 4;

    // ---- rows and the screen (RichViewLayout.cpp)
    qsizetype rowIndex(const RowRef &r) const;
    RowRef rowAtIndex(qsizetype index) const;
    void rebuildRowIndex() const;
    // The row n rows after r (before it for a negative n), and how many were moved.
    std::pair<RowRef, qsizetype> rowsFrom(RowRef r, qsizetype n) const;
    RowRef lastRow() const;
    // The highest top that still shows row r whole.
    RowRef topFor(RowRef r) const;
    int shownRows() const;
    // The chunks on screen, top to bottom and left to right.
    std::vector<Placed> shownChunks() const;
    // Places the chunks of a line of a view that does not wrap, that fall
    // within the screen's width, on the row from `top`; returns the row's height.
    qreal placeLine(qsizetype line, qreal top, std::vector<Placed> *out) const;

    // ---- positions (RichViewLayout.cpp)
    Spot spotOf(qsizetype pos, bool upstream) const;
    // The caret's spot, after the text an input method is composing there.
    Spot caretSpot() const;
    qsizetype posOf(const Spot &s) const;
    QRect rectOf(const Spot &s) const;
    QRect rectOf(const Placed &at, const Spot &s) const;
    // The place nearest a point of the viewport.
    Place placeAt(QPoint point) const;
    // The place at x along row r (x along the line where the view does not wrap).
    Place placeInRow(const RowRef &r, qreal x) const;
    // The place in `layout`'s row `row` at x: after the last character of a
    // row that ends where the next starts, at that row's end.
    Place placeInLayoutRow(const Spot &s, const QTextLayout &layout, qreal x) const;
    // The end of the row a spot is on (see rowEdge).
    Place rowEndPlace(const Spot &s) const;
    // The row a spot is on (its line where the view does not wrap).
    RowRef rowOf(const Spot &s) const { return m_wrap ? RowRef{s.line, s.chunk, s.row} : RowRef{s.line, 0, 0}; }
    // Whether the next row goes on with the spot's row's line (only where the view wraps).
    bool rowContinues(const Spot &s, const QTextLayout &layout) const;
    // x of a spot, along its row where the view wraps, else along its line.
    qreal xOf(const Spot &s) const;

    // ---- caret movement and keys (RichViewKeys.cpp)
    qsizetype stepLeft(qsizetype pos) const;
    qsizetype stepRight(qsizetype pos) const;
    Place rowStep(qsizetype rows) const;
    Place rowEdge(bool end) const;
    qsizetype wordEdge(qsizetype pos, bool forward) const;
    qsizetype keptOutOfCrLf(qsizetype pos) const;
    // The selection's start and end, in text order.
    qsizetype selFrom() const { return m_model.selStart(); }
    qsizetype selTo() const { return m_model.selStart() + m_model.selLength(); }
    bool moveByKey(QKeyEvent *e);
    // Moves the screen and the caret a page down (or up) together.
    void movePage(int direction, bool extend);
    bool editByKey(QKeyEvent *e);
    void copyToClipboard() const;
    // Shows the text an input method is composing, with its caret.
    void showPreedit(const QString &text, const QList<QInputMethodEvent::Attribute> &attributes);

    // ---- mouse, dragging and the caret's blink (RichViewMouse.cpp)
    void restartBlink();
    // Drags the selection out; a move takes it out of the text.
    void dragSelection();
    // While a selection, or text to drop, is dragged past an edge, the view
    // scrolls on its own.
    void autoScrollTowards(QPoint point);
    void autoScrollStep();
    QRect autoScrollInside() const;
    void followDragTo(QPoint point);
    // Extends the selection being dragged to a place, by characters, or by
    // whole words or lines after a double or triple click.
    void dragSelectionTo(Place at);
    // The line around pos with its line break, as a triple click selects it.
    std::pair<qsizetype, qsizetype> lineAround(qsizetype pos) const;

    ViewModel &m_model;
    ShownLines m_lines;
    ViewFormats m_formats;
    bool m_wrap = false;
    qsizetype m_anchor = 0;
    qsizetype m_caret = 0;
    bool m_upstream = false;
    RowRef m_top;
    int m_hOffset = 0;
    mutable double m_hShift = 0;
    qreal m_wantedX = -1;
    // What a drag with the button held selects by, and the word or line it started on.
    enum class DragUnit { Character, Word, Line };
    bool m_dragging = false;
    DragUnit m_dragUnit = DragUnit::Character;
    std::pair<qsizetype, qsizetype> m_dragStart;
    bool m_mayDrag = false;
    bool m_droppedHere = false;
    // Text from a drag is over the view (the auto-scroll then moves the drop mark).
    bool m_dropping = false;
    QPoint m_pressAt;
    QPoint m_dragAt;
    // Where and when the last double click was: a click there soon after is a triple click.
    QPoint m_doubleClickAt;
    QElapsedTimer m_doubleClicked;
    QBasicTimer m_autoScroll;
    qsizetype m_dropAt = -1;
    QString m_preedit;
    int m_preeditCaret = 0;
    // How the input method wants the text it composes drawn, from its start.
    QList<QTextLayout::FormatRange> m_preeditFormats;
    bool m_caretOn = false;
    bool m_syncPosted = false;
    bool m_followCaret = false;
    QBasicTimer m_blink;
    std::vector<Edit> m_undo;
    std::vector<Edit> m_redo;
    bool m_ownEdit = false;
    // What assistive technology was last told: the caret and the anchor.
    qsizetype m_toldCaret = 0;
    qsizetype m_toldAnchor = 0;
    // Whether the text was empty after the last change the view took, listened
    // to or not: text set into an empty view is told as inserted.
    bool m_wasEmpty = true;
    mutable std::unordered_map<quint64, std::unique_ptr<QTextLayout>> m_laid;
    mutable qsizetype m_laidChars = 0;
    mutable std::map<qsizetype, ChunkSizes> m_chunkSizes; // lines of more than one chunk
    mutable std::vector<int> m_rows;           // rows of each line when wrapping, measured or estimated
    mutable std::vector<qsizetype> m_rowStart; // rows before each line, when wrapping
    mutable bool m_rowsStale = true;
    mutable bool m_prefixStale = true;
    mutable bool m_layoutsStale = true;
    // Laid out rows or widths changed what the scroll bars should show.
    mutable bool m_barsStale = true;
    mutable qreal m_widest = 0;
    // The font's average width of a character and width of a wide (CJK) one, for estimates.
    mutable qreal m_narrowWidth = 0;
    mutable qreal m_wideWidth = 0;
    bool m_settingBars = false;
};

} // namespace tovaq
