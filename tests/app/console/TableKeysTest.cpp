/*
 * Tests the single-key commands of the console while a query table is loaded. z sorts the records
 * on a column, / counts the values of a column, c, ;, :, e, . and , set mode flags, and ? shows
 * the instructions file. Helpers queue the expected hint or mode message before each key press,
 * because the dialog fake checks messages in order. Most keys are appended to the console box,
 * which the tests read through boxText(). The mode keys leave it unchanged. In two-table mode
 * (comp) z and / are refused and write nothing.
 */
#include "ConsoleFixture.h"

#include <QFile>

using namespace tovaq;

namespace {

// z and / show the same refusal text, but under different titles (see the two-table test).
const QString CompRefusal =
    QStringLiteral(" 温情提示：\r\n请先将comp设置为FALSE（按键e），然后进行单表之内的排序或统计。");

class TableKeysTest : public test::ConsoleTest {
protected:
    // Titles differ between keys only by trailing spaces or suffixes, so each caller passes its
    // own.
    void columnHint(const QString &column, const QString &title)
    {
        dialogs.expectMessage(QStringLiteral(" 温情提示：\r\n参与排序或者统计的suF表的列次为:") + column +
                                  QStringLiteral("。"),
                              title);
    }
    // Mode keys use an OK-only box answered OK. The expectation is queued before the press, so it
    // is already in place when the box appears.
    void modeKey(char c, const QString &text, const QString &title)
    {
        dialogs.expectMessage(QStringLiteral(" 温情提示：\r\n") + text, title, AnswerOk, OkOnly);
        key(c);
    }
};

TEST_F(TableKeysTest, ZSortsTheRecordsAndIsTypedAfter)
{
    // A longer table first leaves a keyed cell in the row after the next table's records.
    load({QStringLiteral("s\t1\t9"), QStringLiteral("s\t2\t9"), QStringLiteral("s\t3\t9"),
          QStringLiteral("s\t4\t5")});
    escAndQ(QStringLiteral("s"));
    load({QStringLiteral("r\ta\t30"), QStringLiteral("r\tb\tx"), QStringLiteral("r\tc\t10")});
    escAndQ(QStringLiteral("r"));
    // Row 3 still holds "5" from the last record of the longer first table, which proves there is
    // a stale cell below the three new records.
    ASSERT_EQ(st.SUF(3, 3), QStringLiteral("5"));
    // The sixth value, 3, is the column that the hint names and the sort uses.
    setBoxes({QStringLiteral("5"), QStringLiteral("11"), QStringLiteral("10"), QStringLiteral("1"),
              QStringLiteral("1"), QStringLiteral("3")});
    setBox(QStringLiteral("x"));
    columnHint(QStringLiteral("3"), QStringLiteral("Tovaq"));
    key('z');
    // The keyless record keeps its row; the empty row after the records takes no part.
    const QByteArray sorted = lines({rec(QStringLiteral("r\tc\t10")), rec(QStringLiteral("r\tb\tx")),
                                     rec(QStringLiteral("r\ta\t30")), QStringLiteral("\t\t")});
    EXPECT_EQ(file(QStringLiteral("between2.txt")), sorted);
    // The result view holds the same text as the file once it is encoded as ANSI.
    EXPECT_EQ(test::ansi(resultView()), sorted);
    EXPECT_EQ(st.ui.countBox().text(), QStringLiteral("3"));
    EXPECT_EQ(boxText(), QStringLiteral("xz"));
    // Whole rows move.
    EXPECT_EQ(st.SUF(0, 2), QStringLiteral("c"));
    EXPECT_EQ(st.SUF(2, 2), QStringLiteral("a"));

    // The box is read as the buttons read it.
    paramWindow(st).box(5).setText(QStringLiteral("2.5"));
    dialogs.expectMessage(QStringLiteral(" 请注意：\r\n参数窗口第6个数值框的值“2.5”不是0到180之间的整数，"
                                         "请在参数窗口中更改后重试。"),
                          QStringLiteral("Tovaq"));
    key('z');
    EXPECT_EQ(file(QStringLiteral("between2.txt")), sorted);
    EXPECT_EQ(boxText(), QStringLiteral("xzz"));
}

TEST_F(TableKeysTest, SlashCountsAColumnAndAppendsTheTotal)
{
    // Column 2 holds a, b, a, empty, b, so a and b each count 2 and the empty value is not
    // counted.
    load({QStringLiteral("k1\ta"), QStringLiteral("k2\tb"), QStringLiteral("k3\ta"), QStringLiteral("k4\t"),
          QStringLiteral("k5\tb")});
    escAndQ(QStringLiteral("k"));
    paramWindow(st).box(5).setText(QStringLiteral("2"));
    columnHint(QStringLiteral("2"), QStringLiteral("Tovaq "));
    key('/');
    // Each counted line is a tab, the value, three tabs, the count and a tab, then CRLF.
    const QByteArray counted = test::ansi(QStringLiteral("\ta\t\t\t2\t\r\n\tb\t\t\t2\t\r\n"));
    EXPECT_EQ(file(QStringLiteral("betweensum.txt")), counted);
    // Only the view gets the total line: 2 + 2 = 4 counted values. The file ends after the last
    // value line.
    EXPECT_EQ(test::ansi(resultView()), counted + test::ansi(QStringLiteral("\t合计:\t\t\t4\t\r\n")));
    EXPECT_EQ(boxText(), QStringLiteral("k/"));
}

TEST_F(TableKeysTest, ZAndSlashRefuseTwoTableMode)
{
    load({QStringLiteral("k1\ta")});
    escAndQ(QStringLiteral("k"));
    dialogs.expectMessage(
        QStringLiteral(" 温情提示：\r\n参与比较的suF表的列次为:1，\r\n参与比较的suG表的列次为:1。"),
        QStringLiteral("Tovaq"));
    // c switches to two-table mode with column 1 for both tables.
    key('c');
    // The file is written beforehand, so an unchanged "kept" proves that the refused z did not
    // write it.
    writeRaw(QStringLiteral("between2.txt"), QByteArrayLiteral("kept"));
    dialogs.expectMessage(CompRefusal, QStringLiteral("Tovaq查寻 "), AnswerOk, OkOnly | Information);
    key('z');
    dialogs.expectMessage(CompRefusal, QStringLiteral("Tovaq"), AnswerOk, OkOnly | Information);
    key('/');
    EXPECT_EQ(resultView(), QString());
    EXPECT_EQ(file(QStringLiteral("between2.txt")), QByteArrayLiteral("kept"));
    EXPECT_FALSE(exists(QStringLiteral("betweensum.txt")));
    // Refused keys are still appended to the box.
    EXPECT_EQ(boxText(), QStringLiteral("kz/"));
}

TEST_F(TableKeysTest, ModeKeysSetTheirFlagsAndAreSwallowed)
{
    load({QStringLiteral("k1\ta")});
    escQuery(QStringLiteral("k"));
    // The fourth and fifth values, 2 and 3, become xsuf and xsug. xsug is stored as text.
    setBoxes({QStringLiteral("5"), QStringLiteral("11"), QStringLiteral("10"), QStringLiteral("2"),
              QStringLiteral("3")});
    setBox(QStringLiteral("m"));
    modeKey('c', QStringLiteral("参与比较的suF表的列次为:2，\r\n参与比较的suG表的列次为:3。"),
            QStringLiteral("Tovaq"));
    EXPECT_TRUE(st.comp);
    EXPECT_EQ(st.xsuf, 2);
    EXPECT_EQ(st.xsug, QStringLiteral("3"));
    modeKey(';', QStringLiteral("将要显示的是2个表中 ”不∩“的记录行。"), QStringLiteral("Tovaq "));
    EXPECT_TRUE(st.subtraction);
    modeKey(':', QStringLiteral("将要显示的是2个表中” ∩ “的记录行。"), QStringLiteral("Tovaq查寻  "));
    EXPECT_FALSE(st.subtraction);
    modeKey('e', QStringLiteral("只在当前表中比较或排序。"), QStringLiteral("Tovaq"));
    EXPECT_FALSE(st.comp);
    modeKey('.', QStringLiteral("将 不 显示还原后的数据数组。"), QStringLiteral("Tovaq "));
    EXPECT_FALSE(st.disp);
    modeKey(',', QStringLiteral("将 要 显示还原后的数据数组。"), QStringLiteral("Tovaq "));
    EXPECT_TRUE(st.disp);
    // X keeps the answer to the last box shown.
    EXPECT_EQ(st.X, AnswerOk);
    // None of the mode keys was appended, so the box still holds only "m".
    EXPECT_EQ(boxText(), QStringLiteral("m"));
}

TEST_F(TableKeysTest, QuestionMarkShowsTheInstructionsWhileResultsAreShown)
{
    load({QStringLiteral("k1\ta")});
    escQuery(QStringLiteral("k"));
    setBox(QStringLiteral("m"));
    // The instructions file is read as ANSI and shown as it is, CRLFs included.
    writeAnsi(QStringLiteral("admin123456.txt"), QStringLiteral("说明\r\n第二行\r\n"));
    key('?');
    EXPECT_EQ(resultView(), QStringLiteral("说明\r\n第二行\r\n"));
    EXPECT_EQ(boxText(), QStringLiteral("m?"));

    // An empty file, or results not shown, leave the view as it is.
    writeAnsi(QStringLiteral("admin123456.txt"), QString());
    key('?');
    EXPECT_EQ(resultView(), QStringLiteral("说明\r\n第二行\r\n"));
    dialogs.expectMessage(QStringLiteral(" 温情提示：\r\n将 不 显示还原后的数据数组。"),
                          QStringLiteral("Tovaq "));
    key('.');
    writeAnsi(QStringLiteral("admin123456.txt"), QStringLiteral("新的"));
    key('?');
    EXPECT_EQ(resultView(), QStringLiteral("说明\r\n第二行\r\n"));

    // A missing file is named, whatever disp holds.
    QFile::remove(home(QStringLiteral("admin123456.txt")));
    dialogs.expectMessage(QStringLiteral("无法打开文件：") + home(QStringLiteral("admin123456.txt")),
                          QStringLiteral("Tovaq"));
    key('?');
    // Each of the four ? presses was appended, whatever it showed.
    EXPECT_EQ(boxText(), QStringLiteral("m????"));
}

} // namespace
