#include "reader/TextSearch.h"

#include "platform/Numbers.h"
#include "platform/Strings.h"
#include "reader/HitDisplay.h"

namespace tovaq {

void storePieces(TextArray &hits, const QString &text, const ScanResult &scan, PieceCase pieceCase)
{
    QString piece;
    for (size_t k = 0; k < scan.pieces.size(); ++k) {
        const Span &s = scan.pieces[k];
        if (k == 0 || !(s == scan.pieces[k - 1])) {
            piece = text.mid(s.start, s.length);
            if (pieceCase == PieceCase::Lowered)
                piece = lcase(piece);
        }
        hits.set(static_cast<qsizetype>(k), piece);
    }
}

void storeScan(ProgramState &st, Dialogs &dialogs, const SearchFlavor &flavor, TextArray &hits,
               const QString &text, const ScanResult &scan, PieceCase pieceCase)
{
    st.nna = static_cast<double>(scan.counted);
    if (scan.counted > 0)
        switchToPageView(st);
    storePieces(hits, text, scan, pieceCase);
    if (scan.truncated)
        hitLimitNotice(dialogs, flavor.emptyResultTitle);
}

namespace {

// Whether the count box still shows the count that the last search with a
// kept separator wrote.
bool countStillShown(ProgramState &st, const SearchFlavor &flavor)
{
    const ParagraphMemory &m = st.enterParagraphs;
    return flavor.keepSeparator && !m.count.isEmpty() && st.ui.countBox().text() == m.count;
}

// The query and the text are those of the search whose count is still shown.
bool nothingChanged(ProgramState &st, const SearchFlavor &flavor)
{
    const ParagraphMemory &m = st.enterParagraphs;
    return countStillShown(st, flavor) && st.ui.queryBox().text() == m.query &&
           st.ui.wholeView.revision() == m.textRevision;
}

// The separator as typed into the count box, or the kept one while the box
// shows the count instead.
QString separatorOf(ProgramState &st, const SearchFlavor &flavor)
{
    return countStillShown(st, flavor) ? st.enterParagraphs.separator : st.ui.countBox().text();
}

// Shows the paragraph at ni, moves ni on and writes the count.
void showParagraph(ProgramState &st, Dialogs &dialogs, const SearchFlavor &flavor)
{
    showHit(st, st.texthits, st.ni, HitColour::Text, flavor.highlightEvery);
    st.boyong = false;
    emptyResultBox(st, dialogs, flavor.emptyResultTitle);
    st.ni += 1;
    st.ui.countBox().setText(numberText(st.nna));
    if (flavor.keepSeparator)
        st.enterParagraphs.count = st.ui.countBox().text();
}

} // namespace

void paragraphSearch(ProgramState &st, Dialogs &dialogs, const SearchFlavor &flavor)
{
    st.boyong = false;
    if (nothingChanged(st, flavor)) {
        showParagraph(st, dialogs, flavor);
        return;
    }
    st.ni = 0;
    const QString help =
        QStringLiteral("请在“查寻条件框”中输入要查寻的字符串；\r\n"
                       "在“数目框”中输入隔离符，例如以段落标记来分割查寻的结果，则输入为“。”加上回车符。");
    if (dialogs.message(help, YesNo, flavor.helpTitle) != AnswerYes)
        return;
    const QString query = st.ui.queryBox().text();
    const QString sep = separatorOf(st, flavor);
    if (query.isEmpty() || sep.isEmpty() || isNumeric(sep)) {
        st.X = dialogs.message(QStringLiteral("查寻条件为空；或隔离符为空或数字。"), OkOnly,
                               flavor.refusalTitle);
        return;
    }
    const QString q = lcase(trimLeftBlanks(query));
    st.nna = 0;
    // Searched ignoring case in place; the paragraphs are kept lower-cased.
    const QString text = st.ui.wholeView.text();
    st.texthits.clear(0, 1000);
    storeScan(st, dialogs, flavor, st.texthits, text, cutParagraphs(text, q, sep, HitSlots),
              PieceCase::Lowered);
    if (flavor.keepSeparator)
        st.enterParagraphs = {sep, QString(), query, st.ui.wholeView.revision()};
    showParagraph(st, dialogs, flavor);
}

AfterSearch sentenceSearch(ProgramState &st, Dialogs &dialogs, const SearchFlavor &flavor)
{
    st.bo = false;
    st.mi = 0;
    const QString query = st.ui.queryBox().text();
    if (query.isEmpty()) {
        st.X = dialogs.message(QStringLiteral("查寻条件为空"), OkOnly, QStringLiteral("Tovaq"));
        return AfterSearch::ClosingStep;
    }
    const QString q = trimLeftBlanks(query);
    st.nna = 0;
    const QString text = st.ui.wholeView.text();
    if (!text.contains(u'。') && !text.contains(u'.')) {
        // A text without full stops is a table of records, searched by the Esc query.
        dialogs.message(QStringLiteral("查寻的文件是数据库文件，需通过-esc-按键来查寻！"), OkOnly, QString());
        return AfterSearch::EndClick;
    }
    st.filehits.clear(0, 1000);
    storeScan(st, dialogs, flavor, st.filehits, text, cutSentences(text, q, flavor.sentences, HitSlots));
    st.bo = false;
    showHit(st, st.filehits, st.mi, HitColour::Text, flavor.highlightEvery);
    emptyResultBox(st, dialogs, flavor.emptyResultTitle);
    st.ui.countBox().setText(numberText(st.nna));
    return AfterSearch::ClosingStep;
}

} // namespace tovaq
