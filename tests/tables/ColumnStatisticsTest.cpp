/*
 * Tests the column count that Command9_Click runs in mode 2, plus statistitt and statistics.
 * Values of a column are counted in order of first occurrence, and empty cells are skipped.
 * Results go to betweensum.txt, to the result view with a total line, to the statlist key list
 * and, through statistics, to a workbook. Refusals are checked for comp set, for no query and for
 * a column box that is not an integer.
 */
#include "tables/ColumnStatistics.h"
#include "TablesFixture.h"
#include "office/Workbook.h"
#include "office/XlsxFixture.h"
#include "tables/OperationButtons.h"

using namespace tovaq;

namespace {

class ColumnStatisticsTest : public test::TablesTest {
protected:
    // Column 2 of rows 0 to 5: b, a, (empty), b, c, a.
    void sixRows()
    {
        queryAndSplit({QStringLiteral("r0\tb"), QStringLiteral("r1\ta"), QStringLiteral("r2\t"),
                       QStringLiteral("r3\tb"), QStringLiteral("r4\tc"), QStringLiteral("r5\ta")},
                      QStringLiteral("r"));
    }
    static QString line(const char *value, int count)
    {
        // Value in the second tab field, count in the fifth, with a trailing tab, as in
        // betweensum.txt.
        return QStringLiteral("\t%1\t\t\t%2\t").arg(QString::fromUtf8(value)).arg(count);
    }
};

TEST_F(ColumnStatisticsTest, SlashCountsInFirstOccurrenceOrder)
{
    sixRows();
    paramWindow(st).box(5).setText(QStringLiteral("2"));
    dialogs.expectMessage(QStringLiteral(" 温情提示：\r\n参与排序或者统计的suF表的列次为:2。"),
                          QStringLiteral("Tovaq "));
    Command9_Click(st, dialogs, 2);
    // b, a, empty, b, c, a counts to b 2, a 2, c 1 in first-seen order; the skipped empty cell
    // leaves a total of 5.
    const QByteArray expected = fileOf({line("b", 2), line("a", 2), line("c", 1)});
    EXPECT_EQ(readRaw(QStringLiteral("betweensum.txt")), expected);
    EXPECT_EQ(test::ansi(resultView()), expected + test::ansi(line("合计:", 5) + QStringLiteral("\r\n")));
    EXPECT_EQ(st.statvalues[3], QStringLiteral("b"));
    EXPECT_EQ(st.statcounts[0], QStringLiteral("2"));
    EXPECT_EQ(st.statcounts[3], QStringLiteral("0"));
    EXPECT_EQ(st.statcounts[2], QStringLiteral("0"));
    EXPECT_EQ(st.statwork[0], QString());
}

TEST_F(ColumnStatisticsTest, CaseAndBlanksMakeDifferentValues)
{
    queryAndSplit({QStringLiteral("r0\tx"), QStringLiteral("r1\tx "), QStringLiteral("r2\tx")},
                  QStringLiteral("r"));
    // Row 1 becomes X, so column 2 reads x, X, x and counts to x 2, X 1: case alone makes a
    // separate value.
    st.SUF.setCell(1, 2, QStringLiteral("X"));
    st.escboo = true;
    statistitt(st, dialogs, 2);
    EXPECT_EQ(readRaw(QStringLiteral("betweensum.txt")), fileOf({line("x", 2), line("X", 1)}));
    EXPECT_EQ(st.statlist[0], QStringLiteral("x"));
    EXPECT_EQ(st.statlist[1], QStringLiteral("X"));
    EXPECT_EQ(st.statlistcount, 2);
}

TEST_F(ColumnStatisticsTest, KeyListNeedsAQueryAndOneTableMode)
{
    sixRows();
    statistitt(st, dialogs, 2);
    EXPECT_EQ(st.statlistcount, 3);
    EXPECT_EQ(st.statlist[2], QStringLiteral("c"));

    // With comp set, mode 1 writes nothing and leaves the key list of the previous run at three
    // entries.
    st.comp = true;
    statistitt(st, dialogs, 1);
    EXPECT_EQ(resultView(), QString());
    EXPECT_EQ(st.statlistcount, 3);

    st.escboo = false;
    st.ui.resultView.setText(QStringLiteral("kept"));
    statistitt(st, dialogs, 1);
    EXPECT_EQ(resultView(), QStringLiteral("kept"));

    // A query that found nothing leaves an empty key list.
    st.comp = false;
    // A query matching no row: nothing is counted, the file is empty and the total line shows 0.
    queryAndSplit({QStringLiteral("r0\tb")}, QStringLiteral("zzz"));
    statistitt(st, dialogs, 2);
    EXPECT_EQ(st.statlistcount, 0);
    EXPECT_EQ(st.statlist[0], QString());
    EXPECT_EQ(readRaw(QStringLiteral("betweensum.txt")), QByteArray());
    EXPECT_EQ(resultView(), line("合计:", 0) + QStringLiteral("\r\n"));
}

TEST_F(ColumnStatisticsTest, KeyListGrowsPastItsDesignedSize)
{
    QStringList lines;
    // 12000 distinct values, each becoming its own key.
    for (int i = 0; i < 12000; ++i)
        lines << QStringLiteral("r\t%1").arg(i);
    queryAndSplit(lines, QStringLiteral("r"));
    statistitt(st, dialogs, 2);
    EXPECT_EQ(st.statlistcount, 12000);
    EXPECT_EQ(st.statlist[11999], QStringLiteral("11999"));
}

TEST_F(ColumnStatisticsTest, ManyRowsCountedSideBySideInFirstOccurrenceOrder)
{
    // Enough rows for the values to be counted in groups side by side.
    static const QStringList values = {QStringLiteral("a"), QStringLiteral("b "), QStringLiteral(" b"),
                                       QString(),           QStringLiteral("中"), QStringLiteral("ab")};
    QStringList lines;
    for (int r = 0; r < 9000; ++r)
        lines << QStringLiteral("r%1\t").arg(r) + values[(r * r + r / 7) % values.size()] +
                     QStringLiteral("%1").arg(r % 13 == 0 ? QString::number(r % 50) : QString());
    queryAndSplit(lines, QStringLiteral("r"));
    // Every 101st row from row 3 is overwritten with A, so a further value appears at scattered
    // rows.
    for (int r = 3; r < 9000; r += 101)
        st.SUF.setCell(r, 2, QStringLiteral("A"));
    QStringList order;
    QHash<QString, int> counts;
    int total = 0;
    // The reference count: empty cells are skipped, and a value enters the order the first time it
    // is seen.
    for (int r = 0; r < 9000; ++r) {
        const QString v = st.SUF(r, 2);
        if (v.isEmpty())
            continue;
        ++total;
        if (counts[v]++ == 0)
            order << v;
    }
    paramWindow(st).box(5).setText(QStringLiteral("2"));
    dialogs.expectMessage(QStringLiteral(" 温情提示：\r\n参与排序或者统计的suF表的列次为:2。"),
                          QStringLiteral("Tovaq "));
    Command9_Click(st, dialogs, 2);
    QStringList expected;
    for (const QString &v : order)
        expected << QStringLiteral("\t%1\t\t\t%2\t").arg(v).arg(counts[v]);
    EXPECT_TRUE(readRaw(QStringLiteral("betweensum.txt")) == fileOf(expected));
    EXPECT_EQ(resultView(), expected.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n") +
                                QStringLiteral("\t合计:\t\t\t%1\t\r\n").arg(total));
}

TEST_F(ColumnStatisticsTest, StatisticsWritesTheWorkbookBlock)
{
    sixRows();
    writeRaw(QStringLiteral("z1.xlsx"), test::zipOf(test::oneSheetParts(QByteArray())));
    std::int16_t row = 5;
    statistics(st, dialogs, 2, row, 2, 1);
    // Starting at row 5, the three values b, a, c take rows 5 to 7, so both row and xlnextrow end
    // at 8. The cells checked show each value upper-cased, with its count in the next column.
    EXPECT_EQ(row, 8);
    EXPECT_EQ(st.xlnextrow, 8);
    EXPECT_EQ(readRaw(QStringLiteral("betweensum.txt")), fileOf({line("b", 2), line("a", 2), line("c", 1)}));
    Workbook::Opened z1 = Workbook::open(home(QStringLiteral("z1.xlsx")));
    ASSERT_TRUE(z1.book);
    EXPECT_EQ(z1.book->firstWorksheet().cell(5, 2).toText(), QStringLiteral("B"));
    EXPECT_EQ(z1.book->firstWorksheet().cell(5, 3).toText(), QStringLiteral("2"));
    EXPECT_EQ(z1.book->firstWorksheet().cell(7, 2).toText(), QStringLiteral("C"));

    // Without a query nothing is counted and the workbook is not touched.
    const QByteArray before = readRaw(QStringLiteral("z1.xlsx"));
    st.escboo = false;
    statistics(st, dialogs, 2, row, 2, 1);
    EXPECT_EQ(row, 8);
    EXPECT_EQ(readRaw(QStringLiteral("z1.xlsx")), before);
}

TEST_F(ColumnStatisticsTest, RefusalsOfTheSlash)
{
    sixRows();
    // A non-integer column box is refused before any count; with comp set the next call is refused
    // too, so betweensum.txt stays empty.
    paramWindow(st).box(5).setText(QStringLiteral("x"));
    dialogs.expectMessage(
        QStringLiteral(
            " 请注意：\r\n参数窗口第6个数值框的值“x”不是0到180之间的整数，请在参数窗口中更改后重试。"),
        QStringLiteral("Tovaq"));
    Command9_Click(st, dialogs, 2);
    st.comp = true;
    dialogs.expectMessage(
        QStringLiteral(" 温情提示：\r\n请先将comp设置为FALSE（按键e），然后进行单表之内的排序或统计。"),
        QStringLiteral("Tovaq"), AnswerOk, OkOnly | Information);
    Command9_Click(st, dialogs, 2);
    EXPECT_EQ(readRaw(QStringLiteral("betweensum.txt")), QByteArray());
}

} // namespace
