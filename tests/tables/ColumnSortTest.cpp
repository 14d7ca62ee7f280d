/*
 * Tests the column sort that Command9_Click runs in mode 1. selectionSortOrder is checked against
 * naiveOrder on random keys. Fixture tables are sorted on column 3, and the result is compared
 * with between2.txt, the result view, the count box and sufrows.
 */
#include "tables/ColumnSort.h"
#include "TablesFixture.h"
#include "tables/NumberHelpers.h"
#include "tables/OperationButtons.h"

#include <random>

using namespace tovaq;

namespace {

// The message each sort is expected to show; the 3 at its end matches the last parameter box set
// by sort().
const QString Hint = QStringLiteral(" 温情提示：\r\n参与排序或者统计的suF表的列次为:3。");

class ColumnSortTest : public test::TablesTest {
protected:
    void sort()
    {
        // The sixth box, "3", picks the column sorted on; the message checked next names the same
        // column.
        setBoxes({QStringLiteral("5"), QStringLiteral("11"), QStringLiteral("10"), QStringLiteral("1"),
                  QStringLiteral("1"), QStringLiteral("3")});
        dialogs.expectMessage(Hint, QStringLiteral("Tovaq"));
        Command9_Click(st, dialogs, 1);
    }
    // Every row's cells still belong to its record.
    void expectRowsWhole()
    {
        // Each line in sufrows must equal the record rebuilt from that row's cells 1 to 3. A sort
        // that moved the lines without their cells, or the cells without their lines, fails here.
        for (qsizetype r = 0; r < static_cast<qsizetype>(st.lme); ++r)
            EXPECT_EQ(st.sufrows[r], rec(st.SUF(r, 1) + u'\t' + st.SUF(r, 2) + u'\t' + st.SUF(r, 3))) << r;
    }
};

// The exchanges of the selection sort, one by one.
std::vector<qsizetype> naiveOrder(std::vector<double> keys)
{
    // from[i] ends as the original index of the row placed at position i.
    std::vector<qsizetype> from(keys.size());
    for (size_t i = 0; i < from.size(); ++i)
        from[i] = static_cast<qsizetype>(i);
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        size_t m = i;
        for (size_t j = i + 1; j < keys.size(); ++j)
            if (keys[m] != 0 && keys[j] != 0 && keys[m] > keys[j])
                m = j;
        std::swap(keys[i], keys[m]);
        std::swap(from[i], from[m]);
    }
    return from;
}

TEST(SelectionSortOrder, MatchesTheExchangesOneByOne)
{
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        // Sizes 0 to 39 include the empty and single-key cases. Every third round shifts the keys
        // by -2, which gives negatives and moves zero onto a different raw value.
        std::vector<double> keys(static_cast<size_t>(random() % 40));
        for (double &k : keys)
            k = static_cast<double>(random() % 6) - (round % 3 == 0 ? 2 : 0); // ties, zeros, negatives
        EXPECT_EQ(selectionSortOrder(keys), naiveOrder(keys)) << round;
    }
}

TEST_F(ColumnSortTest, ManyRowsWithKeysComputedSideBySideFollowTheExchanges)
{
    // Enough rows for their keys to be computed in parts side by side; few
    // distinct keys, so most rows tie, and rows without a key.
    static const QStringList keys = {QStringLiteral("30"),   QStringLiteral("x"), QString(),
                                     QStringLiteral("中文"), QStringLiteral("7"), QStringLiteral("-2")};
    QStringList lines;
    for (int r = 0; r < 5000; ++r)
        lines << QStringLiteral("r\t%1\t").arg(r) + keys[(r * 7 + r / 11) % keys.size()];
    queryAndSplit(lines, QStringLiteral("r"));
    std::vector<double> sortKeys;
    for (int r = 0; r < 5000; ++r)
        sortKeys.push_back(sunnum(st.SUF(r, 3)));
    QStringList expected;
    for (const qsizetype from : naiveOrder(sortKeys))
        expected << rec(lines[from]);
    // The expected file is the original lines in reference order, followed by the tab-only line
    // that ends between2.txt.
    expected << QStringLiteral("\t\t");
    sort();
    EXPECT_TRUE(readRaw(QStringLiteral("between2.txt")) == fileOf(expected));
    expectRowsWhole();
}

TEST_F(ColumnSortTest, KeylessRowsKeepTheirPlace)
{
    // Keys 30, x, 10, 20 give 10, x, 20, 30. Pass 0 swaps 30 with 10, pass 1 leaves x in place,
    // and pass 2 swaps 30 with 20.
    queryAndSplit({QStringLiteral("r\ta\t30"), QStringLiteral("r\tb\tx"), QStringLiteral("r\tc\t10"),
                   QStringLiteral("r\td\t20")},
                  QStringLiteral("r"));
    sort();
    const QByteArray expected =
        fileOf({rec(QStringLiteral("r\tc\t10")), rec(QStringLiteral("r\tb\tx")),
                rec(QStringLiteral("r\td\t20")), rec(QStringLiteral("r\ta\t30")), QStringLiteral("\t\t")});
    EXPECT_EQ(readRaw(QStringLiteral("between2.txt")), expected);
    EXPECT_EQ(test::ansi(resultView()), expected);
    EXPECT_EQ(st.ui.countBox().text(), QStringLiteral("4"));
    expectRowsWhole();
}

TEST_F(ColumnSortTest, LongTextsOfDigitsAndChineseSortLast)
{
    // Their keys lie past the range of a number: they go with the longest texts, not stay as keyless.
    const QString longCell = QStringLiteral("123") + QString(400, u'中');
    queryAndSplit(
        {QStringLiteral("r\ta\t") + longCell, QStringLiteral("r\tb\t500"), QStringLiteral("r\tc\t20")},
        QStringLiteral("r"));
    sort();
    EXPECT_EQ(st.sufrows[0], rec(QStringLiteral("r\tc\t20")));
    EXPECT_EQ(st.sufrows[1], rec(QStringLiteral("r\tb\t500")));
    EXPECT_EQ(st.sufrows[2], rec(QStringLiteral("r\ta\t") + longCell));
    expectRowsWhole();
}

TEST_F(ColumnSortTest, EqualKeysFollowTheExchanges)
{
    // Pass 0 swaps first (2) with third (1). The tie 2 = 2 then makes no swap, so first and second
    // end up reversed: the order follows the exchanges and is not stable.
    queryAndSplit(
        {QStringLiteral("r\tfirst\t2"), QStringLiteral("r\tsecond\t2"), QStringLiteral("r\tthird\t1")},
        QStringLiteral("r"));
    sort();
    EXPECT_EQ(st.sufrows[0], rec(QStringLiteral("r\tthird\t1")));
    EXPECT_EQ(st.sufrows[1], rec(QStringLiteral("r\tsecond\t2")));
    EXPECT_EQ(st.sufrows[2], rec(QStringLiteral("r\tfirst\t2")));
    expectRowsWhole();
}

TEST_F(ColumnSortTest, EmptiedRecordsAreLeftOutAndTwoTableModeRefuses)
{
    queryAndSplit({QStringLiteral("r\ta\t3"), QStringLiteral("r\tb\t2"), QStringLiteral("r\tc\t1")},
                  QStringLiteral("r"));
    st.sufrows.set(1, QString()); // as the cross compare with ";" leaves a matched record
    // The emptied middle record is left out, so only c and a are written and the count box shows
    // 2.
    sort();                       // n = 2: rows 0 to 2 take part
    EXPECT_EQ(
        readRaw(QStringLiteral("between2.txt")),
        fileOf({rec(QStringLiteral("r\tc\t1")), rec(QStringLiteral("r\ta\t3")), QStringLiteral("\t\t")}));
    EXPECT_EQ(st.ui.countBox().text(), QStringLiteral("2"));

    // With comp set the sort refuses with an information box; the result view stays empty and
    // between2.txt keeps the previous sort's output.
    st.comp = true;
    dialogs.expectMessage(
        QStringLiteral(" 温情提示：\r\n请先将comp设置为FALSE（按键e），然后进行单表之内的排序或统计。"),
        QStringLiteral("Tovaq查寻 "), AnswerOk, OkOnly | Information);
    Command9_Click(st, dialogs, 1);
    EXPECT_EQ(resultView(), QString());
    EXPECT_EQ(
        readRaw(QStringLiteral("between2.txt")),
        fileOf({rec(QStringLiteral("r\tc\t1")), rec(QStringLiteral("r\ta\t3")), QStringLiteral("\t\t")}));
}

} // namespace
