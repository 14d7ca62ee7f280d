#include "tables/Split.h"

#include "platform/Finder.h"
#include "platform/Numbers.h"
#include "platform/Parallel.h"
#include "state/ProgramState.h"
#include "tables/ResultFiles.h"

#include <algorithm>
#include <atomic>
#include <utility>
#include <vector>

namespace tovaq {

namespace {

const QString ResultName = QStringLiteral("betweenpq.txt");

// The cells of a record: the spans of its fields, field k + 1 lying between
// its delimiters k and k + 1 (TAB or "|"), at most SplitColumns.
void cutRecord(QStringView record, std::vector<CellTable::Span> &cells)
{
    qsizetype delimiters[SplitColumns + 1];
    const qsizetype found = positionsOfEither(record, u'\t', u'|', delimiters, SplitColumns + 1);
    const qsizetype fields = std::max<qsizetype>(found - 1, 0);
    cells.clear();
    for (qsizetype k = 0; k < fields; ++k)
        cells.push_back({static_cast<std::uint32_t>(delimiters[k] + 1),
                         static_cast<std::uint32_t>(delimiters[k + 1] - delimiters[k] - 1)});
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

constexpr QLatin1StringView Blanks("           ");

// "suf(r," (or "sug(r,") for a row: the head of each of its listing entries.
class RowHead {
public:
    RowHead(QLatin1StringView prefix, qsizetype r)
    {
        char16_t digits[24];
        qsizetype d = 0;
        do {
            digits[d++] = static_cast<char16_t>(u'0' + r % 10);
            r /= 10;
        } while (r > 0);
        for (const char c : prefix)
            m_text[m_size++] = static_cast<char16_t>(c);
        m_text[m_size++] = u'(';
        while (d > 0)
            m_text[m_size++] = digits[--d];
        m_text[m_size++] = u',';
    }
    QStringView text() const { return QStringView(m_text, m_size); }

private:
    char16_t m_text[32];
    qsizetype m_size = 0;
};

// The length of a record's listing line: one entry, suf(r,c)***cell and 11
// blanks, for each of its non-empty cells.
qsizetype lineLength(const std::vector<CellTable::Span> &cells, qsizetype headLength)
{
    const std::vector<QString> &heads = columnHeads();
    qsizetype length = 0;
    for (size_t k = 0; k < cells.size(); ++k)
        if (cells[k].length > 0)
            length += headLength + heads[k].size() + cells[k].length + Blanks.size();
    return length;
}

void writeLine(QStringView record, const std::vector<CellTable::Span> &cells, QStringView head, QChar *to)
{
    const std::vector<QString> &heads = columnHeads();
    for (size_t k = 0; k < cells.size(); ++k) {
        if (cells[k].length == 0)
            continue;
        const QStringView cell = record.sliced(cells[k].start, cells[k].length);
        to = std::copy(head.cbegin(), head.cend(), to);
        to = std::copy(heads[k].cbegin(), heads[k].cend(), to);
        to = std::copy(cell.cbegin(), cell.cend(), to);
        to = std::fill_n(to, Blanks.size(), u' ');
    }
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

    // Rows are cut and stored side by side in a table that already holds
    // them all. A row's listing line is measured as it is stored, and with
    // disp false left empty.
    std::vector<qsizetype> lengths(static_cast<size_t>(last) + 1);
    std::atomic<bool> anyCell{false};
    table.holdRows(last + 1);
    forEachRange(last + 1, 2048, [&](qsizetype begin, qsizetype end) {
        std::vector<CellTable::Span> cells;
        for (qsizetype r = begin; r < end; ++r) {
            cutRecord(records[r], cells);
            table.setCells(r, 1, records[r], cells);
            table.setRecordFields(r, static_cast<qsizetype>(cells.size()));
            const qsizetype length = lineLength(cells, RowHead(prefix, r).text().size());
            if (length > 0)
                anyCell = true;
            lengths[static_cast<size_t>(r)] = st.disp ? length : 0;
        }
    });
    // The listing, from the records cut again: their cells as the table now holds them.
    QString listing = buildListing(lengths, [&](qsizetype r, QChar *to) {
        if (lengths[static_cast<size_t>(r)] == 0)
            return;
        thread_local std::vector<CellTable::Span> cells;
        cutRecord(records[r], cells);
        writeLine(records[r], cells, RowHead(prefix, r).text(), to);
    });

    // The listing goes to betweenpq.txt, or with printboo false straight to the
    // view; with disp false only the line ends reach the view.
    if (st.printboo && st.disp) {
        reportFailure(dialogs, writeAndShowListing(ResultName, std::move(listing), st.ui.resultView));
        st.ui.countBox().setText(numberText(shownCount));
    } else {
        QString none;
        reportFailure(dialogs, writeListing(ResultName, none));
        st.ui.resultView.setText(std::move(listing));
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
