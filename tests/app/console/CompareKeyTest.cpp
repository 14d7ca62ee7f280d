/*
 * Drives the p key of the main window through its one-table and two-table compares, and checks the
 * prompts, result files, result view, count box and program state that each answer leaves. Each
 * test loads a table as whole-text view text, then queries and splits it with Esc and q. It fills
 * the parameter boxes, scripts every expected message box with its answer, and then presses keys
 * in the query box. twoTables builds SUF, presses c and builds SUG, so the two-table tests always
 * start in that order. expectStart scripts the two boxes that open every two-table p.
 */
#include "ConsoleFixture.h"

using namespace tovaq;

namespace {

// The box p opens when only one table is in hand. AnswerYes leads to the time-field listing in
// between3.txt, and AnswerNo leads to the in-field search in between5.txt.
const QString OneTableQuestion =
    QStringLiteral("温情提示：\r\n是进行单表之间时间字段比较还是进行单表字段内的查寻？ \r\n"
                   "是，表示比较时间字段，否，表示字段内的查寻。\r\n");
// This is the first box of every two-table p, shown in the Information style under a title with a
// trailing blank.
const QString CompTrue =
    QStringLiteral(" 温情提示：目前，comp为true!\r\n"
                   "如果要进行单表之内的时间字段的比较，请先将comp设置为FALSE（按键e）。\r\n"
                   "接下来的是:suf与sug之间的比较！");
// This follows CompTrue. Yes gives the cross compare into between1.txt, and No gives the
// row-by-row compare into the betweenping files.
const QString CrossOrParallel = QStringLiteral(
    " 提示：\r\n请选择：是，表示２个表的各一列相互交叉比较，否，表示２个表的各一列的平行对应比较。"
    "\r\n列值可以在弹出的对话框中更改。具体内容请单击“说明”按钮。");
// This is appended to the row-count notice of the row-by-row compare. Yes lists equal pairs and No
// lists unequal ones.
const QString EqualOrNot = QStringLiteral("\r\n请选择：是，代表输出相等的记录，否，代表输出不相等的记录。");

// SUF has four rows and SUG three, so the guard passes and the row-by-row compare covers three
// pairs.
class CompareKeyTest : public test::ConsoleTest {
protected:
    // SUF from the first lines, c on columns 2 and 2, SUG from the second.
    void twoTables(const QStringList &suf, const QStringList &sug)
    {
        load(suf);
        // Every line of suf holds x, so all four lines go into SUF.
        escAndQ(QStringLiteral("x"));
        setBoxes({QStringLiteral("5"), QStringLiteral("11"), QStringLiteral("10"), QStringLiteral("2"),
                  QStringLiteral("2")});
        // The column numbers in this box come from the parameter boxes just set.
        dialogs.expectMessage(
            QStringLiteral(" 温情提示：\r\n参与比较的suF表的列次为:2，\r\n参与比较的suG表的列次为:2。"),
            QStringLiteral("Tovaq"));
        // c has to come between the two loads, because the next Esc and q then fill SUG and leave
        // SUF as it was.
        key('c');
        load(sug);
        escAndQ(QStringLiteral("y"));
    }
    void expectStart(int answer)
    {
        dialogs.expectMessage(CompTrue, QStringLiteral("Tovaq "), AnswerOk, OkOnly | Information);
        dialogs.expectMessage(CrossOrParallel, QStringLiteral("Tovaq"), answer, YesNo);
    }
    // A reset file holds ResetLine, a lone CR before CR LF, so no earlier output survives in it.
    void expectResetFiles(std::initializer_list<const char *> names)
    {
        for (const char *name : names)
            EXPECT_EQ(file(QString::fromLatin1(name)), ResetLine) << name;
    }
    const QStringList suf{QStringLiteral("x1\tA"), QStringLiteral("x2\tb"), QStringLiteral("x3\ta"),
                          QStringLiteral("x4\tc")};
    // The z in y3 has no match in suf and becomes the unequal pair of the row-by-row test.
    const QStringList sug{QStringLiteral("y1\ta"), QStringLiteral("y2\tb"), QStringLiteral("y3\tz")};
};

TEST_F(CompareKeyTest, OneTableTimeFieldCompare)
{
    load({QStringLiteral("t1\t2016-09-01\t2016-09-11"), QStringLiteral("t2\t2016-09-01\t2016-09-12"),
          QStringLiteral("t3\t2016-09-12\t2016-09-01"), QStringLiteral("t4\t20160901\t2016.09.20 08:00")});
    escAndQ(QStringLiteral("t"));
    setBoxes({QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("10")});
    dialogs.expectMessage(OneTableQuestion, QStringLiteral("Tovaq查寻 "), AnswerYes, YesNo);
    dialogs.expectMessage(
        QStringLiteral("温情提示：\r\n参与时间格式比较的suF表的列次A为:2， \r\n"
                       "参与时间格式比较的suF表的列次B为:3，\r\n时间格式比较的时间间隔为:10。"),
        QStringLiteral("Tovaq查寻 "));
    dialogs.expectMessage(QStringLiteral("温情提示：后面的时间比前面的时间早！"), QStringLiteral("Tovaq"),
                          AnswerOk, OkOnly | Information);
    key('p');
    // Only rows whose gap is above the interval of 10 are listed, each with its gap. t1, at
    // exactly 10, is left out. t3's reversed dates still give 11, and t4 reads 20160901 against
    // 2016.09.20 as 19.
    const QByteArray listed =
        lines({rec(QStringLiteral("t2\t2016-09-01\t2016-09-12")) + QStringLiteral("        11"),
               rec(QStringLiteral("t3\t2016-09-12\t2016-09-01")) + QStringLiteral("        11"),
               rec(QStringLiteral("t4\t20160901\t2016.09.20 08:00")) + QStringLiteral("        19")});
    EXPECT_EQ(file(QStringLiteral("between3.txt")), listed);
    EXPECT_EQ(test::ansi(resultView()), listed);
    EXPECT_EQ(st.ui.countBox().text(), QStringLiteral("3"));
    // Every other result file of p is reset by this branch.
    expectResetFiles({"between.txt", "between1.txt", "between5.txt", "betweenping.txt", "betweenping1.txt"});
    EXPECT_EQ(boxText(), QStringLiteral("tp"));
}

TEST_F(CompareKeyTest, OneTableInFieldSearchTakesTheBoxText)
{
    load({QStringLiteral("t1\tabcdefg"), QStringLiteral("t2\txyz"), QStringLiteral("t3\tZABQ")});
    escAndQ(QStringLiteral("t"));
    setBoxes({QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("5")});
    // The leading blank is dropped and case is folded, so AB matches abcdefg and ZABQ but not xyz.
    setBox(QStringLiteral(" AB"));
    dialogs.expectMessage(OneTableQuestion, QStringLiteral("Tovaq查寻 "), AnswerNo, YesNo);
    dialogs.expectMessage(QStringLiteral(" 温情提示：\r\n参与字段内查寻的suF表的列次为:2。"),
                          QStringLiteral("Tovaq查寻 "));
    key('p');
    // The appended piece starts at the third character of the field, not after the match: cde from
    // abcdefg and bq from zabq.
    const QByteArray listed = lines({rec(QStringLiteral("t1\tabcdefg")) + QStringLiteral("\tcde"),
                                     rec(QStringLiteral("t3\tzabq")) + QStringLiteral("\tbq")});
    EXPECT_EQ(file(QStringLiteral("between5.txt")), listed);
    EXPECT_EQ(test::ansi(resultView()), listed);
    EXPECT_EQ(st.ui.countBox().text(), QStringLiteral("2"));
    EXPECT_EQ(file(QStringLiteral("between3.txt")), ResetLine);
    EXPECT_EQ(boxText(), QStringLiteral(" ABp"));
}

TEST_F(CompareKeyTest, GuardEmptiesBothTablesAndTheirCounts)
{
    twoTables({QStringLiteral("x1\ta")}, sug);
    // A stale between1.txt shows that the guard rewrites files rather than only skipping them.
    writeRaw(QStringLiteral("between1.txt"), QByteArrayLiteral("old"));
    dialogs.expectMessage(CompTrue, QStringLiteral("Tovaq "), AnswerOk, OkOnly | Information);
    dialogs.expectMessage(
        QStringLiteral(" 请注意：\r\n    第1个表-SUF表的行数为: 1   小于第2个表-SUG表的行数：3\r\n"
                       "当且仅当SUF表的行数大于等于SUG表的行数时，查寻才有效。\r\n"
                       "左键单击窗体后（恢复默认设置），请重新查寻。"),
        QStringLiteral("  Tovaq"));
    key('p');
    EXPECT_FALSE(st.comp);
    // Rows 0 to 3 cover every row either table held.
    for (qsizetype r = 0; r <= 3; ++r) {
        EXPECT_TRUE(st.sufrows[r].isEmpty() && st.sugrows[r].isEmpty()) << r;
        EXPECT_TRUE(st.SUF(r, 1).isEmpty() && st.SUG(r, 2).isEmpty()) << r;
    }
    EXPECT_EQ(st.lme, 0);
    EXPECT_EQ(st.pab, 0);
    EXPECT_EQ(st.lmc, 0);
    EXPECT_EQ(st.pb, 0);
    // The count keeps the 3 from the SUG split, because the guard does not touch it.
    EXPECT_EQ(st.ui.countBox().text(), QStringLiteral("3"));
    expectResetFiles({"between.txt", "between1.txt", "between3.txt", "between5.txt", "betweenping.txt",
                      "betweenping1.txt"});
    EXPECT_EQ(boxText(), QStringLiteral("yp"));

    // No later key takes the emptied rows for records.
    key('q');
    // q finds no rows after the guard, so its listing is reset and the count stays 3.
    EXPECT_EQ(file(QStringLiteral("betweenpq.txt")), ResetLine);
    EXPECT_EQ(st.ui.countBox().text(), QStringLiteral("3"));
}

TEST_F(CompareKeyTest, CrossCompareThenTheRecordsOutsideTheIntersection)
{
    twoTables(suf, sug);
    expectStart(AnswerYes);
    dialogs.expectMessage(
        QStringLiteral(" 温情提示：\r\n  SUF表中的第2列含有与SUG表的第2列中字段“∩”的记录 。 "),
        QStringLiteral("  Tovaq查寻 "));
    key('p');
    // x1's A matches SUG's a, so the cross compare folds case. Two empty lines follow the records.
    const QByteArray matched = lines({rec(QStringLiteral("x1\ta")), rec(QStringLiteral("x2\tb")),
                                      rec(QStringLiteral("x3\ta")), QString(), QString()});
    EXPECT_EQ(file(QStringLiteral("between1.txt")), matched);
    // The view holds one more CR LF than the file.
    EXPECT_EQ(test::ansi(resultView()), matched + "\r\n");
    EXPECT_EQ(st.ui.countBox().text(), QStringLiteral("3"));
    EXPECT_EQ(st.hitcount, 3);
    EXPECT_TRUE(st.comp);

    dialogs.expectMessage(QStringLiteral(" 温情提示：\r\n将要显示的是2个表中 ”不∩“的记录行。"),
                          QStringLiteral("Tovaq "));
    // The semicolon key announces the complement pass, and the next p lists what the first pass
    // left out.
    key(';');
    expectStart(AnswerYes);
    dialogs.expectMessage(
        QStringLiteral(" 温情提示：\r\n  SUF表中的第2列含有与SUG表的第2列中字段不“∩”的记录 。 "),
        QStringLiteral("  Tovaq "));
    key('p');
    EXPECT_EQ(file(QStringLiteral("between1.txt")), lines({QString(), QString()}));
    // x4 with c is the only SUF record without a match in SUG column 2.
    const QByteArray rest = lines({rec(QStringLiteral("x4\tc")), QStringLiteral("\t\t")});
    EXPECT_EQ(file(QStringLiteral("between.txt")), rest);
    EXPECT_EQ(test::ansi(resultView()), rest + "\r\n");
    EXPECT_EQ(st.ui.countBox().text(), QStringLiteral("1"));
    EXPECT_TRUE(st.sufrows[0].isEmpty());
    EXPECT_EQ(boxText(), QStringLiteral("ypp"));

    // Row by row after ";" is refused and ends two-table mode.
    expectStart(AnswerNo);
    dialogs.expectMessage(QStringLiteral(" 请注意：\r\n 平行对应的比较操作步骤出现错误，"
                                         "请左键单击窗体后（恢复默认设置），重试！ "),
                          QStringLiteral("  Tovaq"));
    key('p');
    EXPECT_FALSE(st.comp || st.subtraction);
    EXPECT_TRUE(st.sugrows[0].isEmpty());
    expectResetFiles({"between.txt", "between1.txt", "betweenping.txt"});
}

TEST_F(CompareKeyTest, RowByRowCompareListsEqualThenUnequalPairs)
{
    twoTables(suf, sug);
    // There are 4 SUF rows against 3 SUG rows, so three pairs are compared: a with x1, b with x2,
    // and z with x3's a.
    const QString counts =
        QStringLiteral(" 请注意：\r\n   SUF表的行数:4   与SUG表的行数：3 不相等，因此有效查寻行数只有 :3") +
        EqualOrNot;
    expectStart(AnswerNo);
    dialogs.expectMessage(counts, QStringLiteral("  Tovaq "), AnswerYes, YesNo);
    key('p');
    // Each line gives the SUG value and its mark, followed by the SUF record.
    const QByteArray equal = test::ansi(QStringLiteral("a＝\t\tx1\ta\t\r\nb＝\t\tx2\tb\t\r\n"));
    EXPECT_EQ(file(QStringLiteral("betweenping.txt")), equal);
    EXPECT_EQ(test::ansi(resultView()), equal);
    EXPECT_EQ(st.ui.countBox().text(), QStringLiteral("2"));

    expectStart(AnswerNo);
    dialogs.expectMessage(counts, QStringLiteral("  Tovaq "), AnswerNo, YesNo);
    key('p');
    const QByteArray unequal = test::ansi(QStringLiteral("z≠\t\tx3\ta\t\r\n"));
    EXPECT_EQ(file(QStringLiteral("betweenping1.txt")), unequal);
    // The No run resets the file that the Yes run wrote.
    EXPECT_EQ(file(QStringLiteral("betweenping.txt")), ResetLine);
    EXPECT_EQ(st.ui.countBox().text(), QStringLiteral("1"));
    EXPECT_EQ(boxText(), QStringLiteral("ypp"));
}

} // namespace
