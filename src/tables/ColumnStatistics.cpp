/*
 * Counts the distinct non-empty values of one SUF column and lists them, both in betweensum.txt
 * and in the result view. sortOrCountColumn and showColumnHint are the shared opening steps of the
 * sort and count buttons. countColumn hashes every cell in parallel and lets representatives pick
 * the first row of each value. It credits each row to that first row, fills statvalues and
 * statcounts, and writes the listing. The three entry points differ only in the CountListener they
 * pass: none, a WorkbookBlock that writes a workbook block, or a KeyCollector that builds
 * statlist.
 */
#include "tables/ColumnStatistics.h"

#include "platform/Dialogs.h"
#include "platform/Parallel.h"
#include "platform/Strings.h"
#include "state/ProgramState.h"
#include "tables/EqualValues.h"
#include "tables/ParameterBoxes.h"
#include "tables/ResultFiles.h"
#include "tables/StatisticsWorkbook.h"

#include <QHash>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace tovaq {

namespace {

const QString ResultName = QStringLiteral("betweensum.txt");

QString valueLine(const QString &value, const QString &count)
{
    // The line has the form tab, value, three tabs, count, tab; for example, "a" and "2" give
    // "\ta\t\t\t2\t".
    return u'\t' + value + QStringLiteral("\t\t\t") + count + u'\t';
}

// The listing line of a value and its count, as valueLine makes it, written in place.
qsizetype valueLineLength(const QString &value, const QString &count)
{
    // The five extra units are the one tab before the value, the three in the middle and the one
    // at the end; "a" and "2" give 1 + 1 + 5 = 7 units, the same size valueLine produces.
    return value.size() + count.size() + 5;
}
// Writes exactly valueLineLength(value, count) units starting at to, so the caller must provide
// that much room; no terminator is added.
void writeValueLine(const QString &value, const QString &count, QChar *to)
{
    *to++ = u'\t';
    to = std::copy(value.cbegin(), value.cend(), to);
    for (int k = 0; k < 3; ++k)
        *to++ = u'\t';
    to = std::copy(count.cbegin(), count.cend(), to);
    *to = u'\t';
}

// A column outside the cell tables counts nothing (every cell reads empty);
// the callers pass numbers of their own, so refuse them here.
bool columnInRange(Dialogs &dialogs, int c)
{
    // Only whether checkedColumn yields a column is used here; the title is passed for its own
    // messages.
    return checkedColumn(dialogs, QString::number(c), QStringLiteral("统计的列次")).has_value();
}

} // namespace

std::optional<int> sortOrCountColumn(ProgramState &st, Dialogs &dialogs, const QString &refusalTitle)
{
    // The view is emptied before any refusal, so even a refused call leaves it blank.
    st.ui.resultView.setText(QString());
    // In two-table mode the call is refused with a message, and the dialog's answer is kept in X.
    if (st.comp) {
        st.X = dialogs.message(
            QStringLiteral(" 温情提示：\r\n请先将comp设置为FALSE（按键e），然后进行单表之内的排序或统计。"),
            OkOnly | Information, refusalTitle);
        return std::nullopt;
    }
    // Index 5 is the sixth box, the same box that showColumnHint names.
    return parameterColumn(st, dialogs, 5);
}

void showColumnHint(ProgramState &st, Dialogs &dialogs, const QString &title)
{
    st.X = dialogs.message(QStringLiteral(" 温情提示：\r\n参与排序或者统计的suF表的列次为:") +
                               paramWindow(st).box(5).text() + QStringLiteral("。"),
                           OkOnly, title);
}

namespace {

// Each row's count: the number of rows holding its value when it is the
// value's first row, else 0.
std::vector<qsizetype> firstRowCounts(const CellTable &table, qsizetype n, int c)
{
    std::vector<std::uint64_t> hashes(static_cast<size_t>(n));
    std::vector<char> present(static_cast<size_t>(n));
    // The rows are split into blocks of 4096, and each block writes only its own slots. Empty
    // cells are hashed too, but representatives skips them because their present flag is 0.
    forEachRange(n, 4096, [&](qsizetype begin, qsizetype end) {
        for (qsizetype r = begin; r < end; ++r) {
            const QStringView value = table.cellView(r, c);
            present[static_cast<size_t>(r)] = !value.isEmpty();
            hashes[static_cast<size_t>(r)] = qHash(value);
        }
    });
    // With fromLast false, the earliest row stands for its value. The real texts are compared only
    // when hashes match, so a hash collision never merges two different values.
    const std::vector<qsizetype> first = representatives(
        hashes, [&](qsizetype r) { return present[static_cast<size_t>(r)] != 0; },
        [&](qsizetype r, qsizetype s) { return table.cellView(r, c) == table.cellView(s, c); }, false);
    std::vector<qsizetype> counts(static_cast<size_t>(n), 0);
    // Each row that has a value adds one to its representative's count. For example, the values a,
    // b, a, "" give the counts 2, 1, 0, 0.
    for (qsizetype r = 0; r < n; ++r)
        if (first[static_cast<size_t>(r)] >= 0)
            counts[static_cast<size_t>(first[static_cast<size_t>(r)])] += 1;
    return counts;
}

} // namespace

bool countColumn(ProgramState &st, Dialogs &dialogs, int c, CountListener *listener)
{
    // A negative lm is treated as zero rows.
    const qsizetype n = std::max<qsizetype>(static_cast<qsizetype>(st.lm), 0);
    const qsizetype cleared = std::max<qsizetype>(100000, n - 1);
    st.statvalues.clear(0, 100000);
    st.statcounts.clear(0, 100000);
    // Every copy is counted (and so emptied) by the first row of its value.
    st.statwork.clear(0, cleared);

    const std::vector<qsizetype> counts = firstRowCounts(st.SUF, n, c);
    // Every row's value is copied and its count set to "0". Only first rows get a real count
    // below, so repeated and empty rows keep "0".
    st.statvalues.setEach(n, [&](qsizetype r) { return st.SUF.cell(r, c); });
    st.statcounts.setEach(n, [&](qsizetype) { return QStringLiteral("0"); });
    // If the file cannot be reset, the failure is reported and the view is left untouched.
    if (reportFailure(dialogs, resetResultFile(ResultName)))
        return false;
    double total = 0;
    std::vector<qsizetype> listed;
    // The rows with a non-zero count are exactly the first rows, taken in row order, so the
    // listing follows first occurrence. The total equals the number of non-empty rows.
    for (qsizetype r = 0; r < n; ++r)
        if (const qsizetype count = counts[static_cast<size_t>(r)]) {
            total += static_cast<double>(count);
            listed.push_back(r);
            st.statcounts.set(r, QString::number(count));
        }
    // The listener sees every value before the file is written.
    if (listener)
        for (const qsizetype r : listed)
            listener->value(st.statvalues[r], st.statcounts[r]);
    const QString totalLine =
        valueLine(QStringLiteral("合计:"), QString::number(static_cast<qint64>(total))) +
        QStringLiteral("\r\n");
    std::vector<qsizetype> lengths(listed.size());
    for (size_t k = 0; k < listed.size(); ++k)
        lengths[k] = valueLineLength(st.statvalues[listed[k]], st.statcounts[listed[k]]);
    // Each line's length is known up front, so buildListing can place every line and
    // writeValueLine fills each one in place.
    QString listing = buildListing(
        lengths,
        [&](qsizetype k, QChar *to) {
            const qsizetype r = listed[static_cast<size_t>(k)];
            writeValueLine(st.statvalues[r], st.statcounts[r], to);
        },
        totalLine.size());
    // With printboo false the file stays empty and the lines go to the view.
    QString none;
    // none is an empty string, so with printboo false an empty listing is written to the file.
    if (reportFailure(dialogs, writeListing(ResultName, st.printboo ? listing : none)))
        return false;
    // listed() runs only after a successful write. On the earlier failure returns the listener is
    // never told, so a WorkbookBlock writes no block.
    if (listener)
        listener->listed();
    // The listing replaces the view's text only when it was written to the
    // file and has lines; otherwise it goes onto the end of the view.
    const bool replaces = st.printboo && !listing.isEmpty();
    // The total line is added after replaces is decided, so a listing with no lines still counts
    // as empty.
    listing += totalLine;
    if (replaces)
        st.ui.resultView.setText(std::move(listing));
    else
        st.ui.resultView.appendText(std::move(listing));
    return true;
}

void statisticsButton(ProgramState &st, Dialogs &dialogs)
{
    const std::optional<int> column = sortOrCountColumn(st, dialogs, QStringLiteral("Tovaq"));
    if (!column)
        return;
    showColumnHint(st, dialogs, QStringLiteral("Tovaq "));
    // The result is not needed here; countColumn has already reported any failure.
    countColumn(st, dialogs, *column);
}

namespace {

// Hands the listed values and their counts to the statistics workbook.
class WorkbookBlock : public CountListener {
public:
    // The row is held by reference so that writeStatisticsBlock can advance the caller's ismexcel.
    WorkbookBlock(ProgramState &st, Dialogs &dialogs, std::int16_t &row, std::int16_t valueColumn,
                  std::int16_t distance)
        : m_st(st), m_dialogs(dialogs), m_row(row), m_valueColumn(valueColumn), m_distance(distance)
    {
    }
    void value(const QString &value, const QString &count) override
    {
        m_values << value;
        m_counts << count;
    }
    void listed() override
    {
        writeStatisticsBlock(m_st, m_dialogs, m_values, m_counts, m_row, m_valueColumn, m_distance);
    }

private:
    ProgramState &m_st;
    Dialogs &m_dialogs;
    std::int16_t &m_row;
    std::int16_t m_valueColumn;
    std::int16_t m_distance;
    QStringList m_values, m_counts;
};

} // namespace

void statistics(ProgramState &st, Dialogs &dialogs, std::int16_t stsnum, std::int16_t &ismexcel,
                std::int16_t isnexcel, std::int16_t isoexcel)
{
    // Without escboo nothing happens at all, not even emptying the view.
    if (!st.escboo)
        return;
    st.ui.resultView.setText(QString());
    // Two-table mode is checked before the column, so it returns without any column message.
    if (st.comp || !columnInRange(dialogs, stsnum))
        return;
    WorkbookBlock block(st, dialogs, ismexcel, isnexcel, isoexcel);
    countColumn(st, dialogs, stsnum, &block);
}

namespace {

// Collects the listed values as the key list.
class KeyCollector : public CountListener {
public:
    explicit KeyCollector(ProgramState &st) : m_st(st) {}
    // Keys are stored from index 0 upward in listing order, and their number is later kept as
    // statlistcount.
    void value(const QString &value, const QString &) override { m_st.statlist.set(m_keys++, value); }
    qsizetype keys() const { return m_keys; }

private:
    ProgramState &m_st;
    qsizetype m_keys = 0;
};

} // namespace

void statistitt(ProgramState &st, Dialogs &dialogs, std::int16_t statistictt)
{
    if (!st.escboo)
        return;
    st.ui.resultView.setText(QString());
    if (st.comp || !columnInRange(dialogs, statistictt))
        return;
    // statlist is emptied first, so keys from an earlier call cannot stay behind past the new
    // count.
    st.statlist.clearAll();
    KeyCollector keys(st);
    countColumn(st, dialogs, statistictt, &keys);
    st.statlistcount = static_cast<double>(keys.keys());
}

} // namespace tovaq
