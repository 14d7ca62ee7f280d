#include "tables/Split.h"

#include "state/ProgramState.h"
#include "platform/Numbers.h"
#include "tables/ResultFiles.h"

#include <vector>

namespace tovaq {

namespace {

const QString ResultName = QStringLiteral("betweenpq.txt");

bool isDelimiter(QChar c) { return c == u'\t' || c == u'|'; }

// The cells of a record: the spans between consecutive delimiters, at most
// SplitColumns of them.
void cutRecord(const QString &record, std::vector<CellTable::Span> &cells)
{
    cells.clear();
    qsizetype open = -1;
    for (qsizetype p = 0; p < record.size(); ++p) {
        if (!isDelimiter(record[p]))
            continue;
        if (open >= 0 && static_cast<qsizetype>(cells.size()) < SplitColumns)
            cells.push_back({static_cast<std::uint32_t>(open + 1), static_cast<std::uint32_t>(p - open - 1)});
        open = p;
    }
}

// One listing entry: suf(r,c)***cell and 11 blanks; rowHead is "suf(r,"
// and column "c)***", each made once.
void appendEntry(QString &line, QStringView rowHead, QStringView column, QStringView cell)
{
    line += rowHead;
    line += column;
    line += cell;
    line += QLatin1StringView("           ");
}

// "c)***" for the columns 1 to SplitColumns.
const std::vector<QString> &columnHeads()
{
    static const std::vector<QString> heads = [] {
        std::vector<QString> h;
        for (qsizetype c = 1; c <= SplitColumns; ++c)
            h.push_back(QString::number(c) + QLatin1StringView(")***"));
        return h;
    }();
    return heads;
}

// At least the characters of the listing of rows 0..last: each entry adds at
// most 28 characters to its cell, and a record has fewer cells than delimiters.
qsizetype listingBound(const TextArray &records, qsizetype last)
{
    qsizetype chars = 0;
    for (qsizetype r = 0; r <= last; ++r) {
        const QString &record = records[r];
        chars += record.size() + 2 + 28 * (record.count(u'\t') + record.count(u'|'));
    }
    return chars;
}

} // namespace

QString devision1(ProgramState &st, Dialogs &dialogs)
{
    st.ui.resultView.setText(QString());
    if (reportFailure(dialogs, resetResultFile(ResultName)))
        return QString();
    st.lm = st.comp ? st.lmc : st.lme;
    if (!(st.lm > 0))
        return QString();

    const TextArray &records = st.comp ? st.sugrows : st.sufrows;
    CellTable &table = st.comp ? st.SUG : st.SUF;
    const QLatin1StringView prefix = st.comp ? QLatin1StringView("sug") : QLatin1StringView("suf");
    const double shownCount = st.comp ? st.lmc : st.lme;
    const qsizetype last = static_cast<qsizetype>(st.lm);
    // The listing goes to betweenpq.txt, or with printboo false straight to the
    // view; with disp false only the line ends reach the view.
    const bool toFile = st.printboo && st.disp;
    ResultWriter out(ResultName, toFile);
    if (toFile)
        out.reserveKept(listingBound(records, last));
    std::vector<CellTable::Span> cells;
    const std::vector<QString> &heads = columnHeads();
    QString rowHead;
    QString line;
    QString shown;
    bool anyCell = false;
    for (qsizetype r = 0; r <= last; ++r) {
        const QString &record = records[r];
        cutRecord(record, cells);
        table.setCells(r, 1, record, cells);
        line.resize(0);
        rowHead.resize(0);
        rowHead += prefix;
        rowHead += u'(';
        rowHead += QString::number(r);
        rowHead += u',';
        for (size_t k = 0; k < cells.size(); ++k) {
            if (cells[k].length == 0)
                continue;
            anyCell = true;
            if (st.disp)
                appendEntry(line, rowHead, heads[k], QStringView(record).mid(cells[k].start, cells[k].length));
        }
        if (toFile) {
            out.line(line);
        } else {
            shown += line;
            shown += QLatin1StringView("\r\n");
        }
    }
    const bool written = !reportFailure(dialogs, out.finish());
    if (toFile) {
        if (written)
            out.showIn(st.ui.resultView);
        st.ui.countBox().setText(numberText(shownCount));
    } else {
        st.ui.resultView.setText(shown);
        if (!st.disp && anyCell)
            st.ui.countBox().setText(numberText(shownCount));
    }
    return QString();
}

void Command8_Click(ProgramState &st, Dialogs &dialogs, int)
{
    devision1(st, dialogs);
    if (st.lm > 0)
        st.rowcursor = st.lm + 1;
}

} // namespace tovaq
