// The view's caret and selection, moved and edited by keys, the clipboard
// and input methods.
#include "views/RichView.h"

#include "platform/TextFiles.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace tovaq {

// ---- the caret

void RichView::select(qsizetype anchor, qsizetype caret, bool upstream)
{
    // Both ends are kept out of the middle of CR LF pairs and surrogate pairs, and upstream is
    // kept only in wrapping mode, where a position at a row's end could belong to either row.
    m_anchor = keptOutOfCrLf(anchor);
    m_caret = keptOutOfCrLf(caret);
    m_upstream = upstream && m_wrap;
    const qsizetype from = std::min(m_anchor, m_caret);
    // The model stores the selection as a start and a length, so anchor 7 with caret 3 becomes
    // start 3, length 4.
    m_model.setSelectionFromWidget(from, std::max(m_anchor, m_caret) - from);
    restartBlink();
    noticeCaret();
    updateMicroFocus();
    viewport()->update();
}

// Clamps pos into the text, then backs out of a CR LF pair or a surrogate pair; in "a\r\nb",
// position 2 becomes 1.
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

// A CR LF pair or a surrogate pair is passed over in one step, so the caret never lands inside
// one.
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

// Vertical moves aim at the remembered column m_wantedX when one is set, so a short row in between
// does not pull the caret left for good.
RichView::Place RichView::rowStep(qsizetype rows) const
{
    const Spot s = spotOf(m_caret, m_upstream);
    const qreal x = m_wantedX >= 0 ? m_wantedX : xOf(s);
    const auto [to, moved] = rowsFrom(rowOf(s), rows);
    // Past the first or the last row is the text's start or end.
    if (moved < std::abs(rows))
        return {rows > 0 ? m_model.text().size() : 0, false};
    return placeInRow(to, x);
}

// With wrapping, a row's start comes from its text layout line, and its end from rowEndPlace(),
// which can mark the place as upstream.
RichView::Place RichView::rowEdge(bool end) const
{
    // Where the view does not wrap, a row is a whole line, however long.
    if (!m_wrap) {
        const qsizetype line = m_lines.lineOf(m_caret);
        return {end ? m_lines.contentEnd(m_model.text(), line) : m_lines.start(line), false};
    }
    const Spot s = spotOf(m_caret, m_upstream);
    if (end)
        return rowEndPlace(s);
    return {posOf({s.line, s.chunk, s.row, layoutOf(s.line, s.chunk).lineAt(s.row).textStart()}), false};
}

qsizetype RichView::wordEdge(qsizetype pos, bool forward) const
{
    const QString &t = m_model.text();
    const auto isWord = [&](qsizetype i) { return t[i].isLetterOrNumber() || t[i] == u'_'; };
    // Forward: a sign or a line break is passed over alone; otherwise the word and then the blanks
    // after it, but not a line break, are skipped. In "foo  bar", 0 goes to 5.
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
    // Backward: blanks other than "\n" are skipped first, then either one sign or the whole word;
    // in "foo  bar", 5 goes to 0.
    while (pos > 0 && t[pos - 1].isSpace() && t[pos - 1] != u'\n')
        --pos;
    if (pos > 0 && !isWord(pos - 1))
        return stepLeft(pos);
    while (pos > 0 && isWord(pos - 1))
        --pos;
    return pos;
}

// The stretch covers the chunk holding pos, capped at the line's content end, plus one chunk on
// each side that exists, all within that one line.
std::pair<qsizetype, qsizetype> RichView::textAround(qsizetype pos) const
{
    const qsizetype line = m_lines.lineOf(pos);
    const LineChunks chunks = chunksOf(line);
    const qsizetype chunk = chunks.chunkOf(std::min(pos, m_lines.contentEnd(m_model.text(), line)));
    return {chunks.start(std::max<qsizetype>(chunk - 1, 0)), chunks.end(std::min(chunk + 1, chunks.count() - 1))};
}

// Word boundaries are found with QTextBoundaryFinder in the stretch around pos; if no boundary is
// found, -1 is replaced by the stretch's start or end.
std::pair<qsizetype, qsizetype> RichView::wordAround(qsizetype pos) const
{
    const auto [start, end] = textAround(pos);
    const QString text = m_model.text().mid(start, end - start);
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, text);
    words.setPosition(std::min(pos, end) - start);
    qsizetype from = words.isAtBoundary() ? words.position() : words.toPreviousBoundary();
    words.setPosition(std::min(pos, end) - start);
    qsizetype to = words.toNextBoundary();
    if (from < 0)
        from = 0;
    if (to < 0)
        to = text.size();
    return {start + from, start + to};
}

// ---- edits

void RichView::applyEdit(qsizetype from, qsizetype length, const QString &text)
{
    // m_ownEdit is true only while the model changes the selection and its text on the view's
    // behalf.
    m_ownEdit = true;
    m_model.setSelectionFromWidget(from, length);
    m_model.setSelText(text);
    m_ownEdit = false;
    restartBlink();
}

void RichView::replaceSelection(const QString &text) { replaceRange(selFrom(), selTo(), text); }

// Every change goes through here so it lands in the undo history; an empty range with empty text
// changes nothing and is not recorded.
void RichView::replaceRange(qsizetype from, qsizetype to, const QString &text)
{
    const qsizetype length = to - from;
    if (length == 0 && text.isEmpty())
        return;
    Edit edit{from, m_model.text().mid(from, length), text};
    applyEdit(from, length, text);
    // Any new edit drops the redo history, since it no longer follows from the current text.
    m_redo.clear();
    // Characters typed one after another are taken back together.
    Edit *last = m_undo.empty() ? nullptr : &m_undo.back();
    const auto typed = [](const QString &t) {
        return !t.contains(u'\n') && !t.contains(u'\r') && !t.contains(u'\t') && !t.endsWith(u' ');
    };
    // Typing "a" at 10 and then "b" at 11 gives one edit inserting "ab"; a space, tab or line
    // break ends the group, so undo takes back about one word at a time.
    if (edit.removed.isEmpty() && text.size() == 1 && typed(text) && last && last->removed.isEmpty() &&
        last->from + last->inserted.size() == from && typed(last->inserted))
        last->inserted += text;
    else
        m_undo.push_back(std::move(edit));
}

// Undo puts the removed text back over the span the insert took up, then keeps the edit for redo.
void RichView::undo()
{
    if (m_undo.empty())
        return;
    Edit e = std::move(m_undo.back());
    m_undo.pop_back();
    applyEdit(e.from, e.inserted.size(), e.removed);
    m_redo.push_back(std::move(e));
}

// Redo applies the edit again over the span of text it once removed.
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
    // The model's text is converted by shownText() before it goes to the clipboard.
    if (m_model.selLength() > 0)
        QGuiApplication::clipboard()->setText(shownText(m_model.selText()));
}

// ---- keys

bool RichView::moveByKey(QKeyEvent *e)
{
    // Each entry pairs a move key with its select key; when a select key matches, the anchor stays
    // where it is and only the caret moves.
    enum class To { NextChar, PreviousChar, NextWord, PreviousWord, NextRow, PreviousRow, NextPage, PreviousPage,
                    RowStart, RowEnd, TextStart, TextEnd };
    struct Move {
        QKeySequence::StandardKey move, extend;
        To to;
    };
    static const Move moves[] = {
        {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, To::NextChar},
        {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar, To::PreviousChar},
        {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord, To::NextWord},
        {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord, To::PreviousWord},
        {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, To::NextRow},
        {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine, To::PreviousRow},
        {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage, To::NextPage},
        {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage, To::PreviousPage},
        {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine, To::RowStart},
        {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine, To::RowEnd},
        {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument, To::TextStart},
        {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument, To::TextEnd},
    };
    // Select All is checked first and puts the anchor at 0 and the caret at the text's end.
    if (e == QKeySequence::SelectAll) {
        select(0, m_model.text().size());
        return true;
    }
    for (const Move &m : moves) {
        const bool extend = e == m.extend;
        if (!extend && e != m.move)
            continue;
        // Up and down keep to the column the caret had before them.
        const bool vertical = m.to == To::NextRow || m.to == To::PreviousRow || m.to == To::NextPage ||
                              m.to == To::PreviousPage;
        // Any non-vertical move forgets the remembered column; the first vertical move records it
        // from the caret's current place.
        if (!vertical)
            m_wantedX = -1;
        else if (m_wantedX < 0)
            m_wantedX = xOf(spotOf(m_caret, m_upstream));
        Place to{m_caret, false};
        const bool selected = m_model.selLength() > 0;
        switch (m.to) {
        // Without Shift, a selection collapses to its edge in the key's direction instead of
        // moving from the caret.
        case To::NextChar: to.pos = !extend && selected ? selTo() : stepRight(m_caret); break;
        case To::PreviousChar: to.pos = !extend && selected ? selFrom() : stepLeft(m_caret); break;
        case To::NextWord: to.pos = wordEdge(m_caret, true); break;
        case To::PreviousWord: to.pos = wordEdge(m_caret, false); break;
        case To::NextRow: to = rowStep(1); break;
        case To::PreviousRow: to = rowStep(-1); break;
        case To::RowStart: to = rowEdge(false); break;
        case To::RowEnd: to = rowEdge(true); break;
        case To::TextStart: to.pos = 0; break;
        case To::TextEnd: to.pos = m_model.text().size(); break;
        case To::NextPage:
        // Page moves select and scroll by themselves in movePage(), so they return here.
        case To::PreviousPage: movePage(m.to == To::NextPage ? 1 : -1, extend); return true;
        }
        select(extend ? m_anchor : to.pos, to.pos, to.upstream);
        ensureCaretVisible();
        return true;
    }
    return false;
}

void RichView::movePage(int direction, bool extend)
{
    // The screen moves a page and the caret as many rows, so it keeps its
    // place on screen; at the text's ends the caret goes on to its first or
    // last row.
    const int rows = shownRows();
    // Caret and top row move by the same count of shown rows, so the caret keeps its place on
    // screen.
    const Place to = rowStep(direction * rows);
    m_top = rowsFrom(m_top, direction * rows).first; // kept above the last page by the scroll bars
    select(extend ? m_anchor : to.pos, to.pos, to.upstream);
    ensureCaretVisible();
}

// A selection is deleted in place of the span between the caret and pos.
void RichView::deleteTowards(qsizetype pos)
{
    if (m_model.selLength() > 0)
        replaceSelection(QString());
    else
        replaceRange(std::min(pos, m_caret), std::max(pos, m_caret), QString());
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
        deleteTowards(stepLeft(m_caret));
    } else if (e == QKeySequence::Delete) {
        deleteTowards(stepRight(m_caret));
    } else if (e == QKeySequence::DeleteStartOfWord || e == QKeySequence::DeleteEndOfWord) {
        deleteTowards(wordEdge(m_caret, e == QKeySequence::DeleteEndOfWord));
    } else if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Enter inserts CR LF, the line end the model text uses.
        replaceSelection(QStringLiteral("\r\n"));
    } else if (e->key() == Qt::Key_Tab && !(e->modifiers() & ~Qt::KeypadModifier)) {
        replaceSelection(QStringLiteral("\t"));
    } else {
        const QString text = e->text();
        // With Control or Meta held and Alt not held, the key is treated as a shortcut and types
        // nothing.
        const bool control = (e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) &&
                             !(e->modifiers() & Qt::AltModifier);
        // Refused keys return false, so keyPressEvent() hands them to the scroll area.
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

// Returning false keeps Tab and Shift+Tab from moving focus, so Tab reaches keyPressEvent() and
// inserts a tab.
bool RichView::focusNextPrevChild(bool) { return false; }

// ---- input methods

void RichView::inputMethodEvent(QInputMethodEvent *e)
{
    if (!e->commitString().isEmpty() || e->replacementLength() > 0) {
        if (e->replacementLength() > 0) {
            // The replaced range is measured from the caret, clamped to the text, then selected so
            // the commit string replaces it.
            const qsizetype from = std::clamp<qsizetype>(m_caret + e->replacementStart(), 0, m_model.text().size());
            select(from, std::min(from + e->replacementLength(), m_model.text().size()));
        }
        replaceSelection(e->commitString());
    }
    // The preedit is refreshed after the commit, so it is shown at the caret the commit leaves.
    showPreedit(e->preeditString(), e->attributes());
    e->accept();
}

void RichView::showPreedit(const QString &text, const QList<QInputMethodEvent::Attribute> &attributes)
{
    // Nothing changes while both the old and the new preedit are empty, which avoids a relayout on
    // each plain event.
    if (text.isEmpty() && m_preedit.isEmpty())
        return;
    m_preedit = text;
    // The preedit caret sits at its end unless a Cursor attribute places it; an empty preedit puts
    // it at 0.
    m_preeditCaret = static_cast<int>(text.size());
    m_preeditFormats.clear();
    for (const QInputMethodEvent::Attribute &a : attributes) {
        if (a.type == QInputMethodEvent::Cursor)
            m_preeditCaret = std::clamp(a.start, 0, static_cast<int>(text.size()));
        else if (a.type == QInputMethodEvent::TextFormat && a.length > 0)
            if (const QTextCharFormat f = a.value.value<QTextFormat>().toCharFormat(); f.isValid())
                m_preeditFormats.append({a.start, a.length, f});
    }
    if (text.isEmpty())
        m_preeditCaret = 0;
    // Layouts are marked stale so the preedit and its formats are drawn into the rows on the next
    // paint.
    m_layoutsStale = true;
    viewport()->update();
    updateMicroFocus();
}

QVariant RichView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    // The text around the caret is the chunks about it: a line may be very long.
    const auto around = [this] { return textAround(m_caret); };
    switch (query) {
    case Qt::ImEnabled: return true;
    // The caret rectangle is moved from viewport to view coordinates by the viewport's position.
    case Qt::ImCursorRectangle: return QRectF(caretRect().translated(viewport()->pos())); // in the view's own coordinates
    case Qt::ImFont: return font();
    case Qt::ImHints: return static_cast<int>(inputMethodHints() | Qt::ImhMultiLine);
    case Qt::ImSurroundingText: {
        const auto [start, end] = around();
        return m_model.text().mid(start, end - start);
    }
    case Qt::ImCursorPosition: {
        const auto [start, end] = around();
        // Positions are counted from the stretch's start: a caret at 1,200 in a stretch from 1,000
        // reports 200, and an anchor outside the stretch is clamped to its edge.
        return static_cast<int>(std::min(m_caret, end) - start);
    }
    case Qt::ImAnchorPosition: {
        const auto [start, end] = around();
        return static_cast<int>(std::clamp(m_anchor, start, end) - start);
    }
    case Qt::ImCurrentSelection: return m_model.selText();
    default: return QAbstractScrollArea::inputMethodQuery(query);
    }
}

} // namespace tovaq
