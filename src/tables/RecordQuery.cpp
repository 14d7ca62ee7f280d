#include "tables/RecordQuery.h"

#include "platform/Dialogs.h"
#include "platform/Numbers.h"
#include "platform/Strings.h"
#include "state/ProgramState.h"
#include "tables/LowerCased.h"
#include "tables/QueryLines.h"
#include "tables/ResultFiles.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace tovaq {

namespace {

const QString ResultName = QStringLiteral("betweenp.txt");

// The lines left after duplicates were emptied.
std::vector<qsizetype> keptLines(const std::vector<TextSpanArray::Span> &lines)
{
    std::vector<qsizetype> kept;
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].length > 0)
            kept.push_back(static_cast<qsizetype>(i));
    return kept;
}

// The records of the kept lines, each the line lower-cased between two tabs,
// into slots 0 to n - 1 of records, made side by side; slot n gets the
// closing record of two tabs.
void storeRecords(const QString &t, const std::vector<TextSpanArray::Span> &lines,
                  const std::vector<qsizetype> &kept, TextArray &records)
{
    const qsizetype n = static_cast<qsizetype>(kept.size());
    records.setEach(n, [&](qsizetype x) {
        const TextSpanArray::Span &l = lines[static_cast<size_t>(kept[static_cast<size_t>(x)])];
        QString record(l.length + 2, Qt::Uninitialized);
        char16_t *to = reinterpret_cast<char16_t *>(record.data());
        to[0] = u'\t';
        copyLowerCased(QStringView(t).sliced(l.start, l.length), to + 1);
        to[l.length + 1] = u'\t';
        return record;
    });
    records.set(n, QStringLiteral("\t\t"));
}

// The listing of records 0 to n, as betweenp.txt holds it.
QString recordListing(const TextArray &records, qsizetype n)
{
    std::vector<qsizetype> lengths(static_cast<size_t>(n) + 1);
    for (qsizetype x = 0; x <= n; ++x)
        lengths[static_cast<size_t>(x)] = records[x].size();
    return buildListing(
        lengths, [&](qsizetype x, QChar *to) { std::copy(records[x].cbegin(), records[x].cend(), to); });
}

bool optionSelected(const ProgramState &st)
{
    return st.ui.option1.value() || st.ui.option2.value() || st.ui.option3.value();
}

// Runs the query up to its row counts and count box. nullopt when a limit
// stopped it (the message has been shown and no table or count changed).
std::optional<double> runQuery(ProgramState &st, Dialogs &dialogs, const QString &qqrs)
{
    st.ui.resultView.setText(QStringLiteral("\r\n"));
    if (reportFailure(dialogs, resetResultFile(ResultName)))
        return std::nullopt;
    if (optionSelected(st))
        return 0.0;
    if (st.ui.queryBox().text().isEmpty()) {
        st.X = dialogs.message(QStringLiteral("查寻条件为空"), OkOnly, QStringLiteral("Tovaq"));
        return 0.0;
    }

    // The lines are found in the table as it stands; only the records are lower-cased.
    const QString text = st.ui.wholeView.text();
    QueryLines hits = findQueryLines(text, lcase(trimLeftBlanks(qqrs)), MaxRawLines);
    // A hit shows the result view, also when a limit then stops the query.
    if (hits.count > 0) {
        st.ui.text1[0]->setVisible(false);
        st.ui.showView(3);
    }
    if (hits.overflow) {
        dialogs.message(
            QStringLiteral(
                "目前，含有查寻字符串的数据行已经超过软件所设定的阀值：1000000行，请缩小查寻范围后重试。"),
            OkOnly, QString());
        return std::nullopt;
    }
    keepLastOfEqualLines(text, hits);
    const std::vector<qsizetype> kept = keptLines(hits.lines);
    const qsizetype n = static_cast<qsizetype>(kept.size());
    if (n > MaxRecords) {
        dialogs.message(QStringLiteral("目前，记录行已经超过软件所设定的阀值：300000条，请重试。"), OkOnly,
                        QString());
        return std::nullopt;
    }

    st.nna = hits.count;
    TextArray &records = st.comp ? st.sugrows : st.sufrows;
    storeRecords(text, hits.lines, kept, records);
    // The table's cells are an earlier split's, cut from other records: none
    // is a record's own until these are split.
    (st.comp ? st.SUG : st.SUF).clearRecordFields();

    // The raw lines stay in rowhits, duplicates emptied, as the query left them.
    st.rowhits.clear(0, 700000);
    st.rowhits.assign(text, hits.lines, true);
    hits.lines = {};

    // The records go to betweenp.txt, or with printboo false straight to the
    // view; with disp false nowhere, the file left empty.
    const bool toFile = st.printboo && st.disp;
    QString listing = toFile || st.disp ? recordListing(records, n) : QString();
    if (toFile) {
        reportFailure(dialogs, writeAndShowListing(ResultName, std::move(listing), st.ui.resultView));
    } else {
        QString none;
        if (!reportFailure(dialogs, writeListing(ResultName, none)) && st.disp)
            st.ui.resultView.appendText(std::move(listing));
    }
    const double count = static_cast<double>(n);
    if (st.comp) {
        st.pb = st.lmc = count;
    } else {
        st.lme = st.pab = st.lm = count;
    }
    st.ui.countBox().setText(numberText(st.nna - hits.duplicates));
    return count;
}

} // namespace

double query1(ProgramState &st, Dialogs &dialogs, const QString &qqrs)
{
    const std::optional<double> n = runQuery(st, dialogs, qqrs);
    if (!n)
        return 0;
    st.escboo = true;
    showParamWindow(st);
    return *n;
}

void Command7_Click(ProgramState &st, Dialogs &dialogs, int)
{
    const QString query = st.ui.queryBox().text();
    if (!runQuery(st, dialogs, query))
        return;
    st.escboo = true;
    st.X = dialogs.message(QStringLiteral(" 温情提示：\r\n含有查寻字符串且彼此不相同的数据行记录集合。"),
                           OkOnly, QStringLiteral("Tovaq "));
    showParamWindow(st);
}

} // namespace tovaq
