#include "tables/ColumnStatistics.h"

#include "app/state/ProgramState.h"
#include "platform/Dialogs.h"
#include "platform/Strings.h"
#include "tables/ParameterBoxes.h"
#include "tables/ResultFiles.h"

#include <QHash>

#include <limits>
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
    ResultWriter out(ResultName);
    for (qsizetype r = 0; r < n; ++r) {
        const qsizetype count = counts[static_cast<size_t>(r)];
        if (count == 0)
            continue;
        const QString countText = QString::number(count);
        st.statcounts.set(r, countText);
        if (listener)
            listener->value(st.statvalues[r], countText);
        out.line(valueLine(st.statvalues[r], countText));
    }
    if (reportFailure(dialogs, out.finish()))
        return false;
    reportFailure(dialogs, readBack(ResultName, st.ui.resultView));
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

// Writes each listed value and its count into the sheet, a row a value.
class SheetWriter : public CountListener {
public:
    SheetWriter(StatisticsSheet &sheet, std::int16_t &row, int valueColumn, int countColumn)
        : m_sheet(sheet), m_row(row), m_valueColumn(valueColumn), m_countColumn(countColumn)
    {
    }
    void value(const QString &value, const QString &count) override
    {
        if (m_row == std::numeric_limits<std::int16_t>::max()) {
            m_full = true;
            return;
        }
        m_sheet.setCell(m_row, m_valueColumn, ucase(value));
        m_sheet.setCell(m_row, m_countColumn, count);
        ++m_row;
    }
    bool full() const { return m_full; }

private:
    StatisticsSheet &m_sheet;
    std::int16_t &m_row;
    int m_valueColumn;
    int m_countColumn;
    bool m_full = false;
};

} // namespace

void statistics(ProgramState &st, Dialogs &dialogs, std::int16_t stsnum, std::int16_t &ismexcel,
                std::int16_t isnexcel, std::int16_t isoexcel, StatisticsSheet &sheet)
{
    if (!st.escboo)
        return;
    st.ui.resultView.setText(QString());
    if (st.comp || !columnInRange(dialogs, stsnum))
        return;
    if (reportFailure(dialogs, sheet.open()))
        return;
    SheetWriter writer(sheet, ismexcel, isnexcel, isnexcel + isoexcel);
    countColumn(st, dialogs, stsnum, &writer);
    st.xlnextrow = ismexcel;
    if (writer.full())
        dialogs.message(
            QStringLiteral(" 请注意：\r\n统计结果已写到工作表的第32767行，其余的值没有写入工作表。"), OkOnly,
            QStringLiteral("Tovaq"));
    reportFailure(dialogs, sheet.close());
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
