/*
 * Tests Command9_Click on one split table. It first asks a yes-or-no question: No runs a search
 * inside one column's cells and writes each matching record with a piece of its cell to
 * between5.txt, while Yes compares two date columns and writes the rows whose day distance exceeds
 * an interval to between3.txt. Each test fills the table with queryAndSplit, sets the parameter
 * boxes, lists the dialogs it expects, then clicks and checks the file, the result view, the count
 * box and the state.
 */
#include "TablesFixture.h"
#include "tables/OperationButtons.h"

using namespace tovaq;

namespace {

// The question asked before either run; the tests answer No for the search inside a column and Yes
// for the date comparison.
const QString Question =
    QStringLiteral("温情提示：\r\n是进行单表之间时间字段比较还是进行单表字段内的查寻？ \r\n"
                   "是，表示比较时间字段，否，表示字段内的查寻。\r\n");
// Title of the question and of both hints, trailing blank included; the other messages use "Tovaq"
// or an empty title.
const QString Title = QStringLiteral("Tovaq查寻 ");

class OneTableCompareTest : public test::TablesTest {
protected:
    // The hint names the column searched: the first box, which is 5 in the tests that leave the
    // boxes alone.
    void expectColumnHint(int column)
    {
        dialogs.expectMessage(QStringLiteral(" 温情提示：\r\n参与字段内查寻的suF表的列次为:%1。").arg(column),
                              Title);
    }
    // Takes the two columns and the interval as the texts the boxes hold, so a negative interval
    // shows as "-1".
    void expectDateHint(const QString &a, const QString &b, const QString &interval)
    {
        dialogs.expectMessage(
            QStringLiteral("温情提示：\r\n参与时间格式比较的suF表的列次A为:%1， \r\n"
                           "参与时间格式比较的suF表的列次B为:%2，\r\n时间格式比较的时间间隔为:%3。")
                .arg(a, b, interval),
            Title);
    }
};

TEST_F(OneTableCompareTest, InfieldSearchListsPiecesOfMatchingCells)
{
    // The query " Ab" is trimmed and lower-cased to "ab": k1 and k3 hold it, k2 does not.
    queryAndSplit(
        {QStringLiteral("k1\tXabcdefAB"), QStringLiteral("k2\tnothing"), QStringLiteral("k3\t  ABxyz")},
        QStringLiteral("k"));
    // Column 2, with the piece running from character 2 to character 4 of the cell.
    setBoxes({QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("4")});
    st.ui.queryBox().setText(QStringLiteral(" Ab"));
    dialogs.expectMessage(Question, Title, AnswerNo, YesNo);
    expectColumnHint(2);
    Command9_Click(st, dialogs, 0);
    // The piece is cut from the trimmed, lower-cased cell: "xabcdefab" gives "abc", and "  abxyz"
    // trimmed to "abxyz" gives "bxy", while the record keeps its blanks.
    const QByteArray expected = fileOf({rec(QStringLiteral("k1\txabcdefab")) + QStringLiteral("\tabc"),
                                        rec(QStringLiteral("k3\t  abxyz")) + QStringLiteral("\tbxy")});
    EXPECT_EQ(readRaw(QStringLiteral("between5.txt")), expected);
    EXPECT_EQ(test::ansi(resultView()), expected);
    EXPECT_EQ(st.ui.countBox().text(), QStringLiteral("2"));
    EXPECT_EQ(st.infieldstart, QStringLiteral("2"));
    EXPECT_EQ(st.infieldend, 4);
    // Every other compare file holds its reset line.
    for (const char *name :
         {"between.txt", "between1.txt", "between3.txt", "betweenping.txt", "betweenping1.txt"})
        EXPECT_EQ(readRaw(QString::fromLatin1(name)), QByteArray("\r\r\n")) << name;
}

TEST_F(OneTableCompareTest, InfieldSearchWithDefaultsAndEmptyQuery)
{
    // Start 11, end 10: an empty piece; the empty query lists every non-empty cell.
    queryAndSplit({QStringLiteral("k1\t\tx"), QStringLiteral("k2\t\t"), QStringLiteral("k3\t\ty")},
                  QStringLiteral("k"));
    st.ui.queryBox().setText(QString());
    // A cell of blanks counts as empty, so the first run lists nothing.
    st.SUF.setCell(1, 5, QStringLiteral("   "));
    dialogs.expectMessage(Question, Title, AnswerNo);
    expectColumnHint(5);
    Command9_Click(st, dialogs, 6);
    EXPECT_EQ(readRaw(QStringLiteral("between5.txt")), QByteArray()); // no match: the file is left empty
    EXPECT_EQ(resultView(), QString());
    EXPECT_EQ(st.ui.countBox().text(), QStringLiteral("0"));
    // Row 3 lies past the three records.
    st.SUF.setCell(0, 5, QStringLiteral("v"));
    st.SUF.setCell(3, 5, QStringLiteral("w"));
    dialogs.expectMessage(Question, Title, AnswerNo);
    expectColumnHint(5);
    Command9_Click(st, dialogs, 5);
    // With start 11 and end 10 every piece is empty, so each line ends in a bare tab; row 3 lists
    // the empty record "\t\t" that closes the records.
    EXPECT_EQ(readRaw(QStringLiteral("between5.txt")),
              fileOf({rec(QStringLiteral("k1\t\tx")) + u'\t', QStringLiteral("\t\t\t")}));
    EXPECT_EQ(st.ui.countBox().text(), QStringLiteral("2"));
}

TEST_F(OneTableCompareTest, BadParameterBoxesAreRefused)
{
    queryAndSplit({QStringLiteral("k1\ta")}, QStringLiteral("k"));
    const struct {
        QStringList boxes;
        QString message;
    } cases[] = {
        {{QStringLiteral("abc")},
         QStringLiteral(
             " 请注意：\r\n参数窗口第1个数值框的值“abc”不是0到180之间的整数，请在参数窗口中更改后重试。")},
        {{QStringLiteral("181")},
         QStringLiteral(
             " 请注意：\r\n参数窗口第1个数值框的值“181”不是0到180之间的整数，请在参数窗口中更改后重试。")},
        {{QStringLiteral("2"), QStringLiteral("0")},
         QStringLiteral(" 请注意：\r\n参数窗口第2个数值框的值“0”小于1，请在参数窗口中更改后重试。")},
        {{QStringLiteral("2"), QStringLiteral("5"), QStringLiteral("2.5")},
         QStringLiteral(" 请注意：\r\n参数窗口第3个数值框的值“2.5”不是整数，请在参数窗口中更改后重试。")},
        {{QStringLiteral("2"), QStringLiteral("5"), QStringLiteral("3")},
         QStringLiteral(
             " 请注意：\r\n参数窗口第3个数值框的值“3”比第2个数值框小1以上，请在参数窗口中更改后重试。")},
    };
    // The boxes are reset to 5, 11 and 10 before each case, so a case listing fewer boxes meets
    // those values in the rest. As the messages show, box 1 must be an integer from 0 to 180, box
    // 2 at least 1, and box 3 an integer no more than one below box 2: the default end 10 after
    // start 11 passes, 3 after 5 is refused.
    for (const auto &c : cases) {
        setBoxes({QStringLiteral("5"), QStringLiteral("11"), QStringLiteral("10")});
        setBoxes(c.boxes);
        dialogs.expectMessage(Question, Title, AnswerNo);
        dialogs.expectMessage(c.message, QStringLiteral("Tovaq"));
        Command9_Click(st, dialogs, 0);
        // A refused run leaves between5.txt holding only its reset line.
        EXPECT_EQ(readRaw(QStringLiteral("between5.txt")), QByteArray("\r\r\n"));
    }
}

TEST_F(OneTableCompareTest, DateComparisonListsRowsOverTheInterval)
{
    // r4 has no date A and is skipped without a message.
    queryAndSplit({QStringLiteral("r1\t20230101\t2023-01-20"),
                   QStringLiteral("r2\t2023/01/05 10:30\t2023-01-06"),
                   QStringLiteral("r3\t2023-02-20\t2023.2.5"), QStringLiteral("r4\t\t2023-01-01")},
                  QStringLiteral("r"));
    // Date A in column 2, date B in column 3, interval 10 days.
    setBoxes({QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("10")});
    dialogs.expectMessage(Question, Title, AnswerYes);
    expectDateHint(QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("10"));
    // Shown once, for r3, whose B is 15 days before its A.
    dialogs.expectMessage(QStringLiteral("温情提示：后面的时间比前面的时间早！"), QStringLiteral("Tovaq"));
    Command9_Click(st, dialogs, 0);
    // Each listed line is the record, eight blanks and the day distance without sign: 2023-01-01
    // to 2023-01-20 is 19, and 2023-02-05 is 15 days before 2023-02-20; r2, at most one day apart,
    // stays out.
    const QByteArray expected =
        fileOf({rec(QStringLiteral("r1\t20230101\t2023-01-20")) + QStringLiteral("        19"),
                rec(QStringLiteral("r3\t2023-02-20\t2023.2.5")) + QStringLiteral("        15")});
    EXPECT_EQ(readRaw(QStringLiteral("between3.txt")), expected);
    EXPECT_EQ(test::ansi(resultView()), expected);
    EXPECT_EQ(st.ui.countBox().text(), QStringLiteral("2"));
    EXPECT_EQ(st.hitcount, 2);
    // The cells keep their text.
    EXPECT_EQ(st.SUF(0, 2), QStringLiteral("20230101"));
    EXPECT_EQ(st.SUF(1, 2), QStringLiteral("2023/01/05 10:30"));
}

TEST_F(OneTableCompareTest, DateComparisonListsOnlyDistancesOverTheInterval)
{
    // Equal dates, exactly the interval, one day over it, and a B earlier by less than the interval.
    queryAndSplit({QStringLiteral("r1\t2023-01-01\t2023-01-01"), QStringLiteral("r2\t2023-01-01\t2023-01-11"),
                   QStringLiteral("r3\t2023-01-01\t2023-01-12"),
                   QStringLiteral("r4\t2023-01-20\t2023-01-17")},
                  QStringLiteral("r"));
    // Distances: r1 0, r2 10, r3 11, and r4 3 with B before A.
    const QString r1 = rec(QStringLiteral("r1\t2023-01-01\t2023-01-01")) + QStringLiteral("        0");
    const QString r2 = rec(QStringLiteral("r2\t2023-01-01\t2023-01-11")) + QStringLiteral("        10");
    const QString r3 = rec(QStringLiteral("r3\t2023-01-01\t2023-01-12")) + QStringLiteral("        11");
    const QString r4 = rec(QStringLiteral("r4\t2023-01-20\t2023-01-17")) + QStringLiteral("        3");
    const struct {
        QString interval;
        QStringList listed;
    } cases[] = {
        {QStringLiteral("10"), {r3}},
        {QStringLiteral("2"), {r2, r3, r4}},
        {QStringLiteral("0"), {r2, r3, r4}},
        {QStringLiteral("-1"), {r1, r2, r3, r4}}, // only a negative interval lists equal dates
    };
    // A row is listed only when its distance exceeds the interval: 10 lists r3 alone, 2 and 0 list
    // the three nonzero distances, and -1 adds r1.
    for (const auto &c : cases) {
        setBoxes({QStringLiteral("2"), QStringLiteral("3"), c.interval});
        dialogs.expectMessage(Question, Title, AnswerYes);
        expectDateHint(QStringLiteral("2"), QStringLiteral("3"), c.interval);
        // B earlier than A brings the message whether or not its row is listed.
        dialogs.expectMessage(QStringLiteral("温情提示：后面的时间比前面的时间早！"),
                              QStringLiteral("Tovaq"));
        Command9_Click(st, dialogs, 0);
        // Each run rewrites between3.txt with only its own list.
        EXPECT_EQ(readRaw(QStringLiteral("between3.txt")), fileOf(c.listed)) << c.interval.toStdString();
        EXPECT_EQ(st.ui.countBox().text(), QString::number(c.listed.size()));
    }
}

TEST_F(OneTableCompareTest, DateComparisonStopsAtAShortDate)
{
    // r2's A, February 30, is no date; r3's A "23-1-5" is six characters long, which stops the
    // run.
    queryAndSplit({QStringLiteral("r1\t2023-01-01\t2023-03-01"), QStringLiteral("r2\t2023-02-30\t2023-03-01"),
                   QStringLiteral("r3\t23-1-5\t2023-1-5"), QStringLiteral("r4\t2023-01-01\t2023-09-01")},
                  QStringLiteral("r"));
    setBoxes({QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("-1")});
    st.ui.countBox().setText(QStringLiteral("before"));
    dialogs.expectMessage(Question, Title, AnswerYes);
    expectDateHint(QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("-1"));
    // Rows count from 0, so r3 is row 2; no report on r2 is expected once the run stops.
    dialogs.expectMessage(QStringLiteral("第 2   行，时间格式字段长度异常，dan为:6  。"), QString());
    Command9_Click(st, dialogs, 0);
    // Rows listed before the stop stay in the file: 2023-01-01 to 2023-03-01 is 31 + 28 = 59 days;
    // r4 is never reached.
    EXPECT_EQ(readRaw(QStringLiteral("between3.txt")),
              fileOf({rec(QStringLiteral("r1\t2023-01-01\t2023-03-01")) + QStringLiteral("        59")}));
    // The stopped run neither shows the file nor sets the count box, which keeps "before".
    EXPECT_EQ(resultView(), QString());
    EXPECT_EQ(st.ui.countBox().text(), QStringLiteral("before"));
}

TEST_F(OneTableCompareTest, NonDatesAreSkippedAndReportedOnceAfterTheRun)
{
    // A wrong column: 500 rows whose A or B holds no calendar date, among two good rows.
    QStringList lines{QStringLiteral("g0\t2023-01-01\t2023-03-01")};
    // Odd rows hold month 13 in A, even rows February 30 in B.
    for (int i = 1; i <= 500; ++i)
        lines << (i % 2 ? QStringLiteral("n%1\t20231345 08:00\t2023-01-01")
                        : QStringLiteral("n%1\t2023-01-01\t2023/02/30"))
                     .arg(i);
    lines << QStringLiteral("g501\t2023-03-01\t2023-01-01");
    // The query is the tab, so every line becomes a record.
    queryAndSplit(lines, QStringLiteral("\t"));
    setBoxes({QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("10")});
    dialogs.expectMessage(Question, Title, AnswerYes);
    expectDateHint(QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("10"));
    dialogs.expectMessage(QStringLiteral("温情提示：后面的时间比前面的时间早！"), QStringLiteral("Tovaq"));
    // The first row is shown with its cell as the table holds it: neither cut nor rewritten.
    dialogs.expectMessage(
        QStringLiteral(" 请注意：\r\n共有 500 行的时间格式字段不是有效的日期，这些行没有参与比较。"
                       "\r\n第一个是第 1   行，dan为:20231345 08:00  。"),
        QString());
    Command9_Click(st, dialogs, 0);
    // g0 and g501 are 59 days apart, one forwards and one backwards, both over the interval of 10.
    const QByteArray expected =
        fileOf({rec(QStringLiteral("g0\t2023-01-01\t2023-03-01")) + QStringLiteral("        59"),
                rec(QStringLiteral("g501\t2023-03-01\t2023-01-01")) + QStringLiteral("        59")});
    EXPECT_EQ(readRaw(QStringLiteral("between3.txt")), expected);
    EXPECT_EQ(st.ui.countBox().text(), QStringLiteral("2"));
    EXPECT_EQ(st.SUF(1, 2), QStringLiteral("20231345 08:00"));
}

} // namespace
