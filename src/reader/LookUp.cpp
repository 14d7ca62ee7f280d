/*
 * Runs a dictionary look-up: it refuses an empty query, chooses the Chinese or English file, and
 * reads it or the page view's text. It then scans the text with the kind's rules into that kind's
 * hit array and shows the first hit. collectEntries is shared with the arrow buttons, which look
 * the English letter files up again before stepping. entriesOf ties each kind to its array, with
 * the letter files and the page view's text sharing enghits.
 */
#include "reader/LookUp.h"

#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Strings.h"
#include "platform/TextFiles.h"
#include "reader/HitDisplay.h"
#include "reader/TextSearch.h"

#include <QFileInfo>

#include <utility>

namespace tovaq {

namespace {

void refuseEmptyQuery(ProgramState &st, Dialogs &dialogs)
{
    st.X = dialogs.message(QStringLiteral("查寻条件为空"), OkOnly, QStringLiteral("Tovaq"));
}

// The dictionary's text, or the page view's when no file is chosen; nothing
// (after telling the user) when the file is missing or unreadable.
std::optional<QString> dictionaryText(ProgramState &st, Dialogs &dialogs, const DictionaryChoice &choice)
{
    // An empty file name stands for the page view, whose text is scanned as it is now.
    if (choice.file.isEmpty())
        return st.ui.pageView.text();
    const QString path = programFile(choice.file);
    QString failure;
    if (!QFileInfo::exists(path)) {
        failure = QStringLiteral("找不到词典文件“%1”，请把它放到程序文件夹中：%2")
                      .arg(choice.file, programFolder());
    } else {
        TextRead read = readTextFile(path);
        if (read.ok())
            return std::move(read.text);
        failure = *read.error;
    }
    // A missing or an unreadable file leaves the hit array and nna untouched, because
    // collectEntries clears nothing until the text is read.
    st.X = dialogs.message(failure, OkOnly | Exclamation, QStringLiteral("Tovaq"));
    return std::nullopt;
}

} // namespace

TextArray &entriesOf(ProgramState &st, DictionaryKind kind)
{
    switch (kind) {
    case DictionaryKind::Chinese: return st.hanhits;
    case DictionaryKind::EnglishIndex: return st.engidxhits;
    default: return st.enghits;
    }
}

std::optional<DictionaryChoice> englishChoice(ProgramState &st, Dialogs &dialogs)
{
    const QString q = lcase(trimLeftBlanks(st.ui.queryBox().text()));
    if (q.isEmpty()) {
        refuseEmptyQuery(st, dialogs);
        return std::nullopt;
    }
    return englishDictionary(q);
}

bool collectEntries(ProgramState &st, Dialogs &dialogs, const SearchFlavor &flavor,
                    const DictionaryChoice &choice, const QString &query)
{
    const std::optional<QString> text = dictionaryText(st, dialogs, choice);
    if (!text)
        return false;
    st.nna = 0;
    TextArray &hits = entriesOf(st, choice.kind);
    hits.clear(0, 1000);
    // Only the copy that is searched is lower-cased; storeScan gets the text as written, so the
    // entries it keeps show their own case.
    const QString matched = ignoresCase(choice.kind) ? lcase(*text) : *text;
    const ScanResult scan = findEntries(matched, query, rulesOf(choice.kind), HitSlots);
    storeScan(st, dialogs, flavor, hits, *text, scan);
    return true;
}

void lookUp(ProgramState &st, Dialogs &dialogs, const SearchFlavor &flavor)
{
    // The raw box text is tested here, so a query of blanks only passes; on the English path,
    // englishChoice refuses it after trimming.
    if (st.ui.queryBox().text().isEmpty()) {
        refuseEmptyQuery(st, dialogs);
        return;
    }
    const QString q = lcase(trimLeftBlanks(st.ui.queryBox().text()));
    if (st.ui.option1.value()) {
        if (!collectEntries(st, dialogs, flavor, chineseDictionary(), q))
            return;
        showHit(st, st.hanhits, st.ni, HitColour::Chinese, flavor.highlightEvery);
        emptyResultBox(st, dialogs, flavor.emptyResultTitle);
        st.ni += 1;
        st.ui.countBox().setText(numberText(st.nna));
        return;
    }
    const std::optional<DictionaryChoice> choice = englishChoice(st, dialogs);
    if (!choice || !collectEntries(st, dialogs, flavor, *choice, q))
        return;
    st.ui.countBox().setText(numberText(st.nna));
    showHit(st, entriesOf(st, choice->kind), st.ni, HitColour::English, flavor.highlightEvery);
    st.ni += 1;
    emptyResultBox(st, dialogs, flavor.emptyEnglishTitle);
}

} // namespace tovaq
