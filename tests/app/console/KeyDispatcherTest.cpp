/*
 * Checks how the key handler of the query box decides what a key runs. Table keys act only after
 * an Esc query, and keys in the other boxes run nothing. Commands typed before Enter match as
 * written, with the earliest listed command winning. A block that throws is reported in a Critical
 * box while the program goes on and leaves earlier result files intact. The fixture's
 * FailingDialogs provides the throw by failing on one chosen message.
 */
#include "ConsoleFixture.h"
#include "app/Form4.h"

using namespace tovaq;

namespace {

class KeyDispatcherTest : public test::ConsoleTest {};

TEST_F(KeyDispatcherTest, BeforeAnyEscQueryTheTableKeysAreLetters)
{
    load({QStringLiteral("k1\ta")});
    setBox(QString());
    // Before any Esc query, each of these keys only types itself, and no result file is created.
    keys(QStringLiteral("qzp/c?;:e,."));
    EXPECT_EQ(boxText(), QStringLiteral("qzp/c?;:e,."));
    EXPECT_FALSE(st.escboo || st.comp || st.subtraction);
    EXPECT_TRUE(st.disp);
    for (const char *name :
         {"betweenp.txt", "betweenpq.txt", "between2.txt", "betweensum.txt", "between1.txt"})
        EXPECT_FALSE(exists(QString::fromLatin1(name))) << name;
}

TEST_F(KeyDispatcherTest, KeysInTheOtherBoxesRunNoBlock)
{
    load({QStringLiteral("k1\ta")});
    escQuery(QStringLiteral("k"));
    ASSERT_TRUE(st.escboo);
    // Esc and c in the count box and keys in boxes 5 and 4 are only typed, so comp stays off and
    // no listing appears.
    QWidget *countBox = form->Text1[2];
    QTest::keyClick(countBox, Qt::Key_Escape);
    QTest::keyClick(countBox, 'c');
    QTest::keyClick(form->Text1[5], 'q');
    QTest::keyClick(form->Text1[4], 'e');
    EXPECT_FALSE(st.comp);
    EXPECT_FALSE(exists(QStringLiteral("betweenpq.txt")));
    EXPECT_TRUE(st.ui.countBox().text().contains(u'c')); // typed into the box
}

TEST_F(KeyDispatcherTest, AnAppearAndAnDisappearLeaveTheDesignerButtonsFlag)
{
    setBox(QStringLiteral("An appear"));
    enter();
    EXPECT_TRUE(st.ui.designer.isVisible());
    EXPECT_TRUE(form->form4->isVisible());
    // An appear leaves designershown at 0.
    EXPECT_EQ(st.designershown, 0);
    EXPECT_EQ(boxText(), QStringLiteral("An appear"));

    // The designer button acts on its own last state: shows (already shown) and sets its flag.
    form->Command3->click();
    // A click while the window is shown sets the flag to -1.
    EXPECT_EQ(st.designershown, -1);
    setBox(QStringLiteral("xx An disappear"));
    enter();
    EXPECT_FALSE(st.ui.designer.isVisible());
    EXPECT_EQ(st.designershown, -1);
    // The next click puts it back to 0 without showing the window.
    form->Command3->click();
    EXPECT_EQ(st.designershown, 0);
    EXPECT_FALSE(st.ui.designer.isVisible());

    // A closed designer window is loaded again, with its design texts.
    setBox(QStringLiteral("An appear"));
    enter();
    st.ui.designer.text3().setText(QStringLiteral("changed"));
    // Closing unloads the window. The next Enter loads it again with its design texts, so the
    // changed text is gone.
    form->form4->close();
    ASSERT_FALSE(st.ui.designer.isLoaded());
    enter();
    EXPECT_TRUE(st.ui.designer.isLoaded());
    EXPECT_TRUE(st.ui.designer.isVisible());
    EXPECT_EQ(st.ui.designer.text3().text(), QStringLiteral("query"));
}

TEST_F(KeyDispatcherTest, CommandsMatchAsWrittenAndTheFirstInTheListWins)
{
    // A small first letter is no command: the text is searched for.
    setBox(QStringLiteral("an appear"));
    // Lower-case text falls through to the paragraph search, whose help question is answered No.
    dialogs.expectMessage(SearchHelp, QStringLiteral("Tovaq "), AnswerNo);
    enter();
    EXPECT_FALSE(st.ui.designer.isVisible());
    // "An kqtest" comes before "An appear" in the list.
    setBox(QStringLiteral("An appear An kqtest"));
    enter();
    EXPECT_FALSE(st.ui.designer.isVisible());
    // "An disappear" comes before "An appear".
    setBox(QStringLiteral("An appear An disappear"));
    // The window is shown first so that hiding it by An disappear can be seen.
    designer(st).setVisible(true);
    enter();
    EXPECT_FALSE(st.ui.designer.isVisible());
}

TEST_F(KeyDispatcherTest, AnKqtestRunsTheAttendanceCheckWithoutAskingForAFolder)
{
    // One attendance row holds the name third and the two clock times seventh and eighth.
    load({QStringLiteral("系统设备制造部\t001\t张一\ta\tb\tc\t2016-09-22 8:30:00.0\t2016-09-22 17:30:00.0")});
    setBox(QStringLiteral("An kqtest"));
    enter();
    EXPECT_EQ(file(QStringLiteral("between31.txt")),
              lines({QStringLiteral("张一\t2016-09-22\t星期四\t上班打卡：8:30:00\t正常\t"
                                    "下班打卡：17:30:00\t正常\t8       ")}));
    EXPECT_EQ(st.ui.countBox().text(), QStringLiteral("1"));
}

TEST_F(KeyDispatcherTest, AFailingBlockIsReportedAndTheProgramGoesOn)
{
    load({QStringLiteral("k1\ta"), QStringLiteral("k2\tb")});
    escQuery(QStringLiteral("k"));
    setBox(QStringLiteral("m"));
    // The first box c opens throws, so c stops before comp is set.
    failing.failOn =
        QStringLiteral(" 温情提示：\r\n参与比较的suF表的列次为:1，\r\n参与比较的suG表的列次为:1。");
    // The report names the key and the exception text.
    dialogs.expectMessage(QStringLiteral(" 请注意：\r\n按键“c”的操作出现错误：disk full\r\n"
                                         "本次操作已经停止，请检查后重试。"),
                          QStringLiteral("Tovaq"), AnswerOk, OkOnly | Critical);
    key('c');
    // The failed c is not typed into the box.
    EXPECT_EQ(boxText(), QStringLiteral("m"));

    // The next keys work as before.
    failing.failOn.clear();
    dialogs.expectMessage(QStringLiteral(" 温情提示：\r\n只在当前表中比较或排序。"), QStringLiteral("Tovaq"));
    // After the failure, e still gives its box and leaves comp off, and q still splits the table
    // into SUF.
    key('e');
    EXPECT_FALSE(st.comp);
    key('q');
    EXPECT_EQ(file(QStringLiteral("betweenpq.txt")),
              lines({QStringLiteral("suf(0,1)***k1           suf(0,2)***a           "),
                     QStringLiteral("suf(1,1)***k2           suf(1,2)***b           "), QString()}));
}

TEST_F(KeyDispatcherTest, AFailureHalfWayLeavesNoResultFileHalfWritten)
{
    load({QStringLiteral("k1\ta"), QStringLiteral("k2\tb")});
    escQuery(QStringLiteral("k"));
    key('q');
    // The statistics fail after the hint, before their file is written.
    failing.failOn = QStringLiteral(" 温情提示：\r\n参与排序或者统计的suF表的列次为:1。");
    // This earlier content has to survive the failed /.
    writeRaw(QStringLiteral("betweensum.txt"), QByteArrayLiteral("earlier\r\n"));
    dialogs.expectMessage(QStringLiteral(" 请注意：\r\n按键“/”的操作出现错误：disk full\r\n"
                                         "本次操作已经停止，请检查后重试。"),
                          QStringLiteral("Tovaq"));
    key('/');
    EXPECT_EQ(file(QStringLiteral("betweensum.txt")), QByteArrayLiteral("earlier\r\n"));
}

} // namespace
