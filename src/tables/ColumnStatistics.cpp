#include "tables/ColumnStatistics.h"

#include "state/ProgramState.h"
#include "platform/Dialogs.h"
#include "platform/Strings.h"
#include "tables/ParameterBoxes.h"
#include "tables/ResultFiles.h"
#include "tables/StatisticsWorkbook.h"

#include <QHash>

#include <vector>

namespace tovaq {

namespace {

const QString ResultName = QStringLiteral("betweensum.txt");

QString valueLine(const QString &value, const QString &count)
{
    return u'\t' + value + QStringLiteral("\t\t\t") + count + u'\t';
}

// A column outside the cell tables counts nothing (every cell reads empty);
// the callers pass numbers of their own, so refuse them here.
bool columnInRange(Dialogs &dialogs, int c)
{
    return checkedColumn(dialogs, QString::number(c), QStringLiteral("统计的列次")).has_value();
}

} // namespace

std::optional<int> sortOrCountColumn(ProgramState &st, Dialogs &dialogs, const QString &refusalTitle)
{
    st.ui.resultView.setText(QString());
    if (st.comp) {
        st.X = dialogs.message(
            QStringLiteral(" 温情提示：\r\n请先将comp设置为FALSE（按键e），然后进行单表之内的排序或统计。"),
            OkOnly | Information, refusalTitle);
        return std::nullopt;
    }
    return parameterColumn(st, dialogs, 5);
}

void showColumnHint(ProgramState &st, Dialogs &dialogs, const QString &title)
{
    st.X = dialogs.message(QStringLiteral(" 温情提示：\r\n参与排序或者统计的suF表的列次为:") +
                               paramWindow(st).box(5).text() + QStringLiteral("。"),
                           OkOnly, title);
}

bool countColumn(ProgramState &st, Dialogs &dialogs, int c, CountListener *listener)
{
    const qsizetype n = std::max<qsizetype>(static_cast<qsizetype>(st.lm), 0);
    const qsizetype cleared = std::max<qsizetype>(100000, n - 1);
    st.statvalues.clear(0, 100000);
    st.statcounts.clear(0, 100000);
    // Every copy is counted (and so emptied) by the first row of its value.
    st.statwork.clear(0, cleared);

    // Values in the order of their first row, with their counts.
    QHash<QString, qsizetype> firstRow;
    std::vector<qsizetype> counts(static_cast<size_t>(n), 0);
    double total = 0;
    for (qsizetype r = 0; r < n; ++r) {
        const QString value = st.SUF.cell(r, c);
        st.statvalues.set(r, value);
        st.statcounts.set(r, QStringLiteral("0"));
        if (value.isEmpty())
            continue;
        total += 1;
        const auto it = firstRow.constFind(value);
        const qsizetype first = it == firstRow.cend() ? firstRow.insert(value, r).value() : it.value();
        counts[static_cast<size_t>(first)] += 1;
    }
    firstRow.clear();

    if (reportFailure(dialogs, resetResultFile(ResultName)))
        return false;
    // With printboo false the file stays empty and the lines go to the view.
    ResultWriter out(ResultName, st.printboo);
    QString shown = st.ui.resultView.text();
    for (qsizetype r = 0; r < n; ++r) {
        const qsizetype count = counts[static_cast<size_t>(r)];
        if (count == 0)
            continue;
        const QString countText = QString::number(count);
        st.statcounts.set(r, countText);
        if (listener)
            listener->value(st.statvalues[r], countText);
        if (st.printboo)
            out.line(valueLine(st.statvalues[r], countText));
        else
            shown += valueLine(st.statvalues[r], countText) + QStringLiteral("\r\n");
    }
    if (reportFailure(dialogs, out.finish()))
        return false;
    if (listener)
        listener->listed();
    if (st.printboo)
        out.showIn(st.ui.resultView);
    else
        st.ui.resultView.setText(shown);
    st.ui.resultView.setText(st.ui.resultView.text() +
                             valueLine(QStringLiteral("合计:"), QString::number(static_cast<qint64>(total))) +
                             QStringLiteral("\r\n"));
    return true;
}

void statisticsButton(ProgramState &st, Dialogs &dialogs)
{
    const std::optional<int> column = sortOrCountColumn(st, dialogs, QStringLiteral("Tovaq"));
    if (!column)
        return;
    showColumnHint(st, dialogs, QStringLiteral("Tovaq "));
    countColumn(st, dialogs, *column);
}

namespace {

// Hands the listed values and their counts to the statistics workbook.
class WorkbookBlock : public CountListener {
public:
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
    if (!st.escboo)
        return;
    st.ui.resultView.setText(QString());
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
    st.statlist.clearAll();
    KeyCollector keys(st);
    countColumn(st, dialogs, statistictt, &keys);
    st.statlistcount = static_cast<double>(keys.keys());
}

} // namespace tovaq
