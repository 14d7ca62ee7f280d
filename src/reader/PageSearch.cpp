/*
 * Runs the page search: it walks the cut pages from 0, stops at each page holding the trimmed
 * query, shows and highlights it, and asks before going on. For each hit, codeTextBefore takes a
 * window before it, cuts it back to the run of code characters leading into the query, and keeps
 * it only when more than seven characters precede the query. The whole result file is rewritten
 * whenever a page adds lines, so a cancelled search leaves all lines collected so far.
 */
#include "reader/PageSearch.h"

#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Strings.h"
#include "platform/TextFiles.h"
#include "reader/Highlight.h"
#include "reader/HitDisplay.h"

#include <cmath>

namespace tovaq {

namespace {

const QString Title = QStringLiteral("Tovaq");
const QString ResultFile = QStringLiteral("betweensousuo.txt");

// The result file as it stands: its reset line, then the lines collected so far.
bool writeResult(Dialogs &dialogs, const QStringList &lines)
{
    // The "\r" line is put first on every write, so the file always begins with it; a failure is
    // shown and the caller stops.
    if (const Failure failed =
            writeLines(programFile(ResultFile), QStringList{QStringLiteral("\r")} + lines)) {
        dialogs.message(*failed, OkOnly | Exclamation, Title);
        return false;
    }
    return true;
}

// The count box as the window J before a hit: a whole number of 0 or more.
std::optional<qsizetype> codeWindow(ProgramState &st)
{
    const auto j = toDouble(st.ui.countBox().text());
    if (!j || roundHalfEven(*j) < 0 || roundHalfEven(*j) > 1e9)
        return std::nullopt;
    return static_cast<qsizetype>(roundHalfEven(*j));
}

// Highlights the hits of the page on show and collects the code texts before them.
void highlightPage(ProgramState &st, qsizetype j, QStringList &lines)
{
    st.rgs = trimLeftBlanks(st.ui.queryBox().text());
    ViewModel &view = st.ui.pageView;
    forEachHighlight(view.text(), st.rgs, [&](qsizetype rgn) {
        st.rgn = static_cast<double>(rgn);
        markOccurrence(view, rgn, st.rgs.size(), HitColour::English);
        // Only a hit beyond the first j characters gets a line, so the window never starts before
        // position 1.
        const QString line = rgn > j ? codeTextBefore(view.text(), rgn, j, st.rgs) : QString();
        if (!line.isEmpty())
            lines << line;
    });
}

// A page that holds the query; an empty query takes every page with a character other than a blank.
bool isHitPage(const QString &page, const QString &query)
{
    const QString trimmed = trimLeftBlanks(page);
    return query.isEmpty() ? !trimmed.isEmpty() : trimmed.contains(query);
}

} // namespace

bool isCodeCharacter(QChar c, bool bracketCounts)
{
    const char16_t u = c.unicode();
    if (u == u']')
        return bracketCounts;
    return (u >= u'0' && u <= u'9') || u == u';' || (u >= u'@' && u <= u'z');
}

qsizetype sousss(const QString &s, const QString &query)
{
    qsizetype i = instr(s, trimLeftBlanks(query));
    // Example: s = "foo ab12;" with query "12": the query starts at 7, the walk passes "1", "b"
    // and "a" and stops at the blank at 4. An absent query gives 0, so 1 is returned.
    while (i >= 1 && isCodeCharacter(s[i - 1], false))
        --i;
    return i == 0 ? 1 : i;
}

QString sousss1(const QString &s)
{
    qsizetype i = 1;
    while (i <= s.size() && isCodeCharacter(s[i - 1], true))
        ++i;
    return s.mid(i);
}

QString codeTextBefore(const QString &text, qsizetype rgn, qsizetype j, const QString &query)
{
    QString s = mid(text, rgn - j, j) + mid(text, rgn, query.size()) + u';';
    s = mid(s, sousss(s, query));
    const qsizetype p = instr(s, query);
    // With s = " ab12;" the query is at 4 and only three characters precede it, so the hit
    // collects nothing.
    if (left(s, p - 1).size() <= 7)
        return {};
    return sousss1(s);
}

void pageSearch(ProgramState &st, Dialogs &dialogs)
{
    const std::optional<qsizetype> j = codeWindow(st);
    if (!j) {
        st.X = dialogs.message(QStringLiteral("请在数目框中输入查寻字符串前要收集的字符数（0或正整数）！"),
                               OkOnly, Title);
        return;
    }
    st.X = dialogs.message(QStringLiteral("是否要搜索包含查寻字符串的页数?"), OkCancel, Title);
    if (st.X == AnswerCancel)
        return;
    const QString q = trimLeftBlanks(st.ui.queryBox().text());
    QStringList lines;
    // Writing no lines first resets the file, so a new search never keeps lines of an earlier one.
    if (!writeResult(dialogs, lines))
        return;
    const auto last = static_cast<qsizetype>(std::min(st.yna, HitSlots - 1.0));
    for (qsizetype f = 0; f <= last; ++f) {
        if (!isHitPage(st.pages[f], q))
            continue;
        st.ui.pageView.setVisible(true);
        st.ui.wholeView.setVisible(false);
        st.ui.pageBox().setText(numberText(static_cast<double>(f)));
        st.ui.pageView.setText(st.pages[f]);
        const qsizetype before = lines.size();
        if (!st.ui.pageView.text().isEmpty())
            highlightPage(st, *j, lines);
        if (lines.size() != before && !writeResult(dialogs, lines))
            return;
        if (dialogs.message(QStringLiteral("是否继续查找，目前已经查到第%1页。").arg(f), OkCancel, Title) ==
            AnswerCancel)
            return;
    }
}

} // namespace tovaq
