/*
 * Tests the two-table compares run by Command9_Click. Records are split into SUF, two-table mode
 * is then chosen on column 2 of each table, and a second record set is split into SUG. Each
 * compare walks a fixed sequence of message boxes that the dialogs fixture expects in order.
 * Scripted answers pick cross or parallel, and equal or unequal rows. The tests then read the
 * between*.txt files, the result view, the count box and the state flags. Cross compares list SUF
 * records sharing a column value with SUG, and parallel compares match row to row up to the
 * smaller row count.
 */
#include "TablesFixture.h"
#include "tables/OperationButtons.h"
#include "tables/RecordCells.h"

using namespace tovaq;

namespace {

// CompTrue opens every compare while comp is set, and CrossOrParallel follows it. Answering Yes to
// CrossOrParallel picks the cross compare, and No picks the parallel one.
const QString CompTrue =
    QStringLiteral(" 温情提示：目前，comp为true!\r\n"
                   "如果要进行单表之内的时间字段的比较，请先将comp设置为FALSE（按键e）。\r\n"
                   "接下来的是:suf与sug之间的比较！");
const QString EqualCounts =
    QStringLiteral(" 提示：\r\n  SUF表中的第2列与SUG表的第2列中字段一一对应比较 。 \r\n"
                   "请选择：是，代表输出相等的记录，否，代表输出不相等的记录。");
// FourAgainstTwo replaces EqualCounts when SUF has 4 rows and SUG has 2.
const QString FourAgainstTwo =
    QStringLiteral(" 请注意：\r\n   SUF表的行数:4   与SUG表的行数：2 不相等，因此有效查寻行数只有 :2\r\n"
                   "请选择：是，代表输出相等的记录，否，代表输出不相等的记录。");
const QString CrossOrParallel = QStringLiteral(
    " 提示：\r\n请选择：是，表示２个表的各一列相互交叉比较，否，表示２个表的各一列的平行对应比较。"
    "\r\n列值可以在弹出的对话框中更改。具体内容请单击“说明”按钮。");

class TwoTableCompareTest : public test::TablesTest {
protected:
    // Fills SUF, selects two-table mode on columns 2 and 2, fills SUG.
    void twoTables(const QStringList &suf, const QStringList &sug)
    {
        queryAndSplit(suf, QStringLiteral("x"));
        // The fourth and fifth boxes give the compared columns, 2 and 2. Button 3 then turns on
        // two-table mode, so the following split fills SUG.
        setBoxes({QStringLiteral("5"), QStringLiteral("11"), QStringLiteral("10"), QStringLiteral("2"),
                  QStringLiteral("2")});
        dialogs.expectMessage(
            QStringLiteral(" 温情提示：\r\n参与比较的suF表的列次为:2，\r\n参与比较的suG表的列次为:2。"),
            QStringLiteral("Tovaq"));
        Command9_Click(st, dialogs, 3);
        queryAndSplit(sug, QStringLiteral("y"));
    }
    void expectStart(int answer)
    {
        dialogs.expectMessage(CompTrue, QStringLiteral("Tovaq "));
        dialogs.expectMessage(CrossOrParallel, QStringLiteral("Tovaq"), answer);
    }
    // A parallel compare answering its question for equal (Yes) or unequal (No) rows.
    void parallel(const QString &question, const QString &title, int answer)
    {
        // Answering No to CrossOrParallel picks the parallel compare. Button 0 runs it.
        expectStart(AnswerNo);
        dialogs.expectMessage(question, title, answer);
        Command9_Click(st, dialogs, 0);
    }
    void selectSubtraction()
    {
        dialogs.expectMessage(QStringLiteral(" 温情提示：\r\n将要显示的是2个表中 ”不∩“的记录行。"),
                              QStringLiteral("Tovaq "));
        // Button 4 sets subtraction, so the following cross compare lists the records not shared
        // by the two tables.
        Command9_Click(st, dialogs, 4);
        EXPECT_TRUE(st.subtraction);
    }
    // x1's upper-case A is listed as a, so it matches a lower-case a in SUG.
    const QStringList suf{QStringLiteral("x1\tA"), QStringLiteral("x2\tb"), QStringLiteral("x3\ta"),
                          QStringLiteral("x4\tc")};
};

TEST_F(TwoTableCompareTest, CrossCompareListsEachMatchingRecordOnce)
{
    // An earlier, longer SUG split leaves a stale "b" in SUG row 4, past lmc: it must not match.
    twoTables(suf, {QStringLiteral("y0\tq"), QStringLiteral("y0\tq1"), QStringLiteral("y0\tq2"),
                    QStringLiteral("y0\tq3"), QStringLiteral("y0\tb")});
    // Re-splitting SUG with three records leaves the stale b in row 4.
    queryAndSplit({QStringLiteral("y1\ta"), QStringLiteral("y2\ta"), QStringLiteral("y3\ta")},
                  QStringLiteral("y"));
    EXPECT_EQ(st.comp, true);
    EXPECT_EQ(st.xsuf, 2);
    EXPECT_EQ(st.xsug, QStringLiteral("2"));
    expectStart(AnswerYes);
    dialogs.expectMessage(
        QStringLiteral(" 温情提示：\r\n  SUF表中的第2列含有与SUG表的第2列中字段“∩”的记录 。 "),
        QStringLiteral("  Tovaq查寻 "));
    // Two SUF records (x1 and x3) each match three SUG rows, which gives hitcount 6. Each record
    // is still listed once.
    Command9_Click(st, dialogs, 5);
    const QByteArray expected =
        fileOf({rec(QStringLiteral("x1\ta")), rec(QStringLiteral("x3\ta")), QString(), QString()});
    EXPECT_EQ(readRaw(QStringLiteral("between1.txt")), expected);
    EXPECT_EQ(test::ansi(resultView()), expected + "\r\n");
    EXPECT_EQ(st.hitcount, 6);
    EXPECT_EQ(st.ui.countBox().text(), QStringLiteral("2"));
}

TEST_F(TwoTableCompareTest, CrossCompareRemainderAfterSemicolon)
{
    twoTables(suf, {QStringLiteral("y1\ta"), QStringLiteral("y2\tc")});
    selectSubtraction();
    expectStart(AnswerYes);
    dialogs.expectMessage(
        QStringLiteral(" 温情提示：\r\n  SUF表中的第2列含有与SUG表的第2列中字段不“∩”的记录 。 "),
        QStringLiteral("  Tovaq "));
    // b is the only SUF value found in no SUG row, so x2 alone goes to between.txt. between1.txt
    // gets only empty lines.
    Command9_Click(st, dialogs, 6);
    EXPECT_EQ(readRaw(QStringLiteral("between1.txt")), fileOf({QString(), QString()}));
    const QByteArray expected = fileOf({rec(QStringLiteral("x2\tb")), QStringLiteral("\t\t")});
    EXPECT_EQ(readRaw(QStringLiteral("between.txt")), expected);
    EXPECT_EQ(test::ansi(resultView()), expected + "\r\n");
    EXPECT_EQ(st.ui.countBox().text(), QStringLiteral("1"));
    // The subtraction empties the other records' text but leaves their split cells, so SUF(0,2)
    // still reads a.
    EXPECT_EQ(st.sufrows[0], QString());
    EXPECT_EQ(st.SUF(0, 2), QStringLiteral("a"));

    // Back in one-table mode the reports read no cell of an emptied record,
    // though the table still holds it, and every cell of a kept one.
    st.comp = false;
    const RecordCells cells(st);
    ASSERT_EQ(cells.rows(), 4);
    for (qsizetype r = 0; r < cells.rows(); ++r) {
        const bool kept = st.sufrows[r] == rec(QStringLiteral("x2\tb"));
        EXPECT_EQ(cells.cell(r, 2), kept ? QStringLiteral("b") : QString()) << r;
        EXPECT_EQ(cells.cell(r, 1), kept ? QStringLiteral("x2") : QString()) << r;
    }
}

TEST_F(TwoTableCompareTest, ParallelCompareEqualAndUnequalRows)
{
    twoTables(suf, {QStringLiteral("y1\ta"), QStringLiteral("y2\tb"), QStringLiteral("y3\tz"),
                    QStringLiteral("y4\t")});
    // Rows are paired by index: a with a, b with b, a with z, and c with SUG's empty cell. Yes
    // lists the equal pairs to betweenping.txt as the value, then ＝, then a tab, then the record.
    parallel(EqualCounts, QStringLiteral("  Tovaq"), AnswerYes);
    const QByteArray equalRows = fileOf({QStringLiteral("a＝\t") + rec(QStringLiteral("x1\ta")),
                                         QStringLiteral("b＝\t") + rec(QStringLiteral("x2\tb"))});
    EXPECT_EQ(readRaw(QStringLiteral("betweenping.txt")), equalRows);
    EXPECT_EQ(st.ui.countBox().text(), QStringLiteral("2"));

    // The unequal run lists only the a/z pair, not c against the empty cell, and it resets
    // betweenping.txt to "\r\r\n".
    parallel(EqualCounts, QStringLiteral("  Tovaq"), AnswerNo);
    EXPECT_EQ(readRaw(QStringLiteral("betweenping1.txt")),
              fileOf({QStringLiteral("z≠\t") + rec(QStringLiteral("x3\ta"))}));
    EXPECT_EQ(readRaw(QStringLiteral("betweenping.txt")), QByteArray("\r\r\n"));

    // With two SUG rows, row 2 still holds z from the earlier split, so it is compared but does
    // not match.
    queryAndSplit({QStringLiteral("y1\ta"), QStringLiteral("y2\tb")}, QStringLiteral("y"));
    parallel(FourAgainstTwo, QStringLiteral("  Tovaq "), AnswerYes);
    EXPECT_EQ(readRaw(QStringLiteral("betweenping.txt")), equalRows);
}

TEST_F(TwoTableCompareTest, ParallelCompareCoversRowsZeroToTheSmallerCount)
{
    twoTables(suf, {QStringLiteral("y1\ta"), QStringLiteral("y2\tb")});
    // Cells left in SUG rows 2 and 3 by an earlier, longer table: row 2 (the smaller count) is
    // compared, row 3 is not.
    st.SUG.setCell(2, 2, QStringLiteral("a"));
    st.SUG.setCell(3, 2, QStringLiteral("c"));
    // Rows 0 to 2 are compared: x3's a now matches SUG row 2, which gives 3 hits. Row 3's c is
    // never looked at.
    parallel(FourAgainstTwo, QStringLiteral("  Tovaq "), AnswerYes);
    EXPECT_EQ(readRaw(QStringLiteral("betweenping.txt")),
              fileOf({QStringLiteral("a＝\t") + rec(QStringLiteral("x1\ta")),
                      QStringLiteral("b＝\t") + rec(QStringLiteral("x2\tb")),
                      QStringLiteral("a＝\t") + rec(QStringLiteral("x3\ta"))}));
    EXPECT_EQ(st.ui.countBox().text(), QStringLiteral("3"));

    st.SUG.setCell(2, 2, QStringLiteral("z"));
    st.SUG.setCell(3, 2, QStringLiteral("z"));
    // With z in rows 2 and 3, only row 2 (x3) is listed. x4 at row 3 is past the compared range.
    parallel(FourAgainstTwo, QStringLiteral("  Tovaq "), AnswerNo);
    EXPECT_EQ(readRaw(QStringLiteral("betweenping1.txt")),
              fileOf({QStringLiteral("z≠\t") + rec(QStringLiteral("x3\ta"))}));
}

TEST_F(TwoTableCompareTest, ParallelCompareRefusedAfterSemicolon)
{
    twoTables(suf, {QStringLiteral("y1\ta")});
    selectSubtraction();
    expectStart(AnswerNo);
    dialogs.expectMessage(
        QStringLiteral(
            " 请注意：\r\n 平行对应的比较操作步骤出现错误，请左键单击窗体后（恢复默认设置），重试！ "),
        QStringLiteral("  Tovaq"));
    // A parallel compare after subtraction is refused: comp and subtraction are cleared. Records 0
    // and 1, emptied by the subtraction, stay empty, and lme keeps 4.
    Command9_Click(st, dialogs, 0);
    EXPECT_FALSE(st.comp);
    EXPECT_FALSE(st.subtraction);
    EXPECT_EQ(st.sufrows[0], QString());
    EXPECT_EQ(st.sufrows[1], QString());
    EXPECT_EQ(st.sufrows[2], rec(QStringLiteral("x3\ta")));
    EXPECT_EQ(st.SUF(1, 2), QString());
    EXPECT_EQ(st.SUF(2, 2), QStringLiteral("a"));
    EXPECT_EQ(st.SUG(0, 1), QString());
    EXPECT_EQ(st.lme, 4);
}

TEST_F(TwoTableCompareTest, GuardWhenSufIsShorter)
{
    twoTables({QStringLiteral("x1\ta")}, {QStringLiteral("y1\ta"), QStringLiteral("y2\tb")});
    dialogs.expectMessage(CompTrue, QStringLiteral("Tovaq "));
    dialogs.expectMessage(
        QStringLiteral(" 请注意：\r\n    第1个表-SUF表的行数为: 1   小于第2个表-SUG表的行数：2\r\n"
                       "当且仅当SUF表的行数大于等于SUG表的行数时，查寻才有效。\r\n"
                       "左键单击窗体后（恢复默认设置），请重新查寻。"),
        QStringLiteral("  Tovaq"));
    // SUF with 1 row against SUG with 2 hits the guard, which clears comp and empties the records
    // and SUG cells of rows 0 to 2.
    Command9_Click(st, dialogs, 5);
    EXPECT_FALSE(st.comp);
    for (int r = 0; r <= 2; ++r) {
        EXPECT_EQ(st.sufrows[r], QString());
        EXPECT_EQ(st.sugrows[r], QString());
        EXPECT_EQ(st.SUG(r, 1), QString());
    }
    // The emptied tables count no rows any more.
    EXPECT_EQ(st.pb, 0);
    EXPECT_EQ(st.lme, 0);
    // Each result file is left holding only "\r\r\n".
    for (const QString &name :
         {QStringLiteral("between.txt"), QStringLiteral("between1.txt"), QStringLiteral("betweenping.txt")})
        EXPECT_EQ(readRaw(name), QByteArray("\r\r\n"));
}

} // namespace
