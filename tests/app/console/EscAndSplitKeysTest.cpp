/*
 * Checks what Esc and the splitting key q do to a table loaded into the whole-text view. Esc keeps
 * the distinct lines holding the query, writes them to betweenp.txt and the result view, and shows
 * the parameter window. q splits those lines into SUF, or into SUG after c, and lists every cell
 * in betweenpq.txt. The last two tests clear disp or printboo and follow where the listings go
 * then.
 */
#include "ConsoleFixture.h"
#include "app/Form3.h"

using namespace tovaq;

namespace {

class EscAndSplitKeysTest : public test::ConsoleTest {
protected:
    // Three lines hold k once case is folded, and K1 A equals k1 a once folded, while other holds
    // no k.
    const QStringList table{QStringLiteral("K1\tA"), QStringLiteral("k2\tb"), QStringLiteral("other"),
                            QStringLiteral("k1\ta")};
    // The distinct hits come out with k2 before k1, not in table order, each wrapped in tabs and
    // followed by a line of two tabs.
    const QByteArray records =
        lines({rec(QStringLiteral("k2\tb")), rec(QStringLiteral("k1\ta")), QStringLiteral("\t\t")});
};

TEST_F(EscAndSplitKeysTest, EscSelectsTheDistinctLinesAndShowsTheParameterWindow)
{
    load(table);
    escQuery(QStringLiteral("k"));
    EXPECT_EQ(file(QStringLiteral("betweenp.txt")), records);
    EXPECT_EQ(test::ansi(resultView()), records);
    EXPECT_TRUE(st.ui.resultView.isVisible());
    // Three hits, one of them a duplicate.
    EXPECT_EQ(st.ui.countBox().text(), QStringLiteral("2"));
    // lme matches the count box, which is 2 for three hits with one duplicate.
    EXPECT_EQ(st.lme, 2);
    EXPECT_TRUE(st.escboo);
    EXPECT_TRUE(form->form3->isVisible());
    EXPECT_EQ(st.X, AnswerOk);
    EXPECT_EQ(boxText(), QStringLiteral("k"));
}

TEST_F(EscAndSplitKeysTest, EscWithAnEmptyBoxOrASelectedOptionQueriesNothing)
{
    load(table);
    escQuery(QStringLiteral("k"));
    // The window is hidden here so that the later checks prove Esc shows it again.
    paramWindow(st).setVisible(false);

    setBox(QString());
    // An empty box gives its own box before the hint. It resets betweenp.txt but keeps lme and SUF
    // from the last query.
    dialogs.expectMessage(QStringLiteral("查寻条件为空"), QStringLiteral("Tovaq"));
    dialogs.expectMessage(Hint, QStringLiteral("Tovaq "));
    esc();
    EXPECT_EQ(file(QStringLiteral("betweenp.txt")), ResetLine);
    EXPECT_EQ(resultView(), QStringLiteral("\r\n"));
    EXPECT_EQ(st.lme, 2);
    EXPECT_EQ(st.sufrows[0], rec(QStringLiteral("k2\tb")));
    EXPECT_TRUE(form->form3->isVisible());

    paramWindow(st).setVisible(false);
    st.escboo = false;
    // With Option3 selected, Esc lists nothing even for a matching query, yet it still sets escboo
    // and shows the parameter window.
    form->Option3->click();
    escQuery(QStringLiteral("other"));
    EXPECT_EQ(file(QStringLiteral("betweenp.txt")), ResetLine);
    EXPECT_EQ(resultView(), QStringLiteral("\r\n"));
    EXPECT_EQ(st.lme, 2);
    EXPECT_EQ(st.ui.countBox().text(), QStringLiteral("2"));
    EXPECT_TRUE(st.escboo);
    EXPECT_TRUE(form->form3->isVisible());
}

TEST_F(EscAndSplitKeysTest, QSplitsTheTableInHandAndIsSwallowed)
{
    load(table);
    escAndQ(QStringLiteral("k"));
    EXPECT_EQ(boxText(), QStringLiteral("k"));
    // Each cell is listed as its table, row and column, then *** and the padded value, one table
    // row per line, ending with an empty line.
    const QByteArray listing =
        lines({QStringLiteral("suf(0,1)***k2           suf(0,2)***b           "),
               QStringLiteral("suf(1,1)***k1           suf(1,2)***a           "), QString()});
    EXPECT_EQ(file(QStringLiteral("betweenpq.txt")), listing);
    EXPECT_EQ(test::ansi(resultView()), listing);
    EXPECT_EQ(st.SUF(1, 2), QStringLiteral("a"));

    // c, then Esc and q fill the second table.
    dialogs.expectMessage(
        QStringLiteral(" 温情提示：\r\n参与比较的suF表的列次为:1，\r\n参与比较的suG表的列次为:1。"),
        QStringLiteral("Tovaq"));
    // After c, Esc and q fill SUG with its one row and leave SUF and lme as they were.
    key('c');
    escAndQ(QStringLiteral("other"));
    EXPECT_EQ(file(QStringLiteral("betweenpq.txt")),
              lines({QStringLiteral("sug(0,1)***other           "), QString()}));
    EXPECT_EQ(st.ui.countBox().text(), QStringLiteral("1"));
    EXPECT_EQ(st.SUG(0, 1), QStringLiteral("other"));
    EXPECT_EQ(st.SUF(0, 1), QStringLiteral("k2"));
    EXPECT_EQ(st.lme, 2);
    EXPECT_EQ(st.lmc, 1);
    EXPECT_EQ(boxText(), QStringLiteral("other"));
}

TEST_F(EscAndSplitKeysTest, WithoutDispTheFilesStayEmpty)
{
    load(table);
    escQuery(QStringLiteral("zz"));
    dialogs.expectMessage(QStringLiteral(" 温情提示：\r\n将 不 显示还原后的数据数组。"),
                          QStringLiteral("Tovaq "));
    // The . key turns the listings off, so the files written afterwards stay empty.
    key('.');
    escAndQ(QStringLiteral("k"));
    EXPECT_EQ(file(QStringLiteral("betweenp.txt")), QByteArray());
    EXPECT_EQ(file(QStringLiteral("betweenpq.txt")), QByteArray());
    EXPECT_EQ(resultView(), QStringLiteral("\r\n\r\n\r\n"));
    EXPECT_EQ(st.ui.countBox().text(), QStringLiteral("2"));
    EXPECT_EQ(st.SUF(0, 2), QStringLiteral("b"));
}

TEST_F(EscAndSplitKeysTest, WithoutPrintbooTheListingsGoToTheResultView)
{
    // Nothing in the program clears printboo; its listings go to the view.
    st.printboo = false;
    load(table);
    escQuery(QStringLiteral("k"));
    EXPECT_EQ(file(QStringLiteral("betweenp.txt")), QByteArray());
    // With printboo false, betweenp.txt stays empty and the view gets the records after an extra
    // leading CR LF.
    EXPECT_EQ(test::ansi(resultView()), "\r\n" + records);
    key('q');
    EXPECT_EQ(file(QStringLiteral("betweenpq.txt")), QByteArray());
    EXPECT_EQ(resultView(), QStringLiteral("suf(0,1)***k2           suf(0,2)***b           \r\n"
                                           "suf(1,1)***k1           suf(1,2)***a           \r\n\r\n"));
    dialogs.expectMessage(QStringLiteral(" 温情提示：\r\n参与排序或者统计的suF表的列次为:1。"),
                          QStringLiteral("Tovaq"));
    // z sorts column 1, which puts k1 before k2.
    key('z');
    EXPECT_EQ(file(QStringLiteral("between2.txt")), QByteArray());
    EXPECT_EQ(test::ansi(resultView()),
              lines({rec(QStringLiteral("k1\ta")), rec(QStringLiteral("k2\tb")), QStringLiteral("\t\t")}));
    dialogs.expectMessage(QStringLiteral(" 温情提示：\r\n参与排序或者统计的suF表的列次为:1。"),
                          QStringLiteral("Tovaq "));
    // / counts each value of column 1 and ends with a total line, here 2.
    key('/');
    EXPECT_EQ(file(QStringLiteral("betweensum.txt")), QByteArray());
    EXPECT_EQ(resultView(), QStringLiteral("\tk1\t\t\t1\t\r\n\tk2\t\t\t1\t\r\n\t合计:\t\t\t2\t\r\n"));
}

} // namespace
