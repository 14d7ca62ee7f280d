/*
 * These tests drive the reader through the real Form1 widgets. Button clicks must reach the same
 * handlers that the fixture tests call directly, and the model's page text and highlights must
 * appear in the rich text widget.
 */
#include "app/Form1.h"
#include "reader/HitDisplay.h"
#include "support/ProgramFolderTest.h"

#include <QTextBlock>
#include <QTextCursor>

using namespace tovaq;

namespace {

class ReaderWindowTest : public test::ProgramFolderTest {};

TEST_F(ReaderWindowTest, ButtonsOpenPageAndHighlightOnTheWidget)
{
    ProgramState st;
    Form1 f(st, dialogs, 28800);
    st.ui.pageSizeBox().setText(QStringLiteral("8"));
    // With pages of 8, "x\r\nabc de" plus CR LF is 11 characters, so page 0 is "x\r\nabc d" and
    // the page box shows 1 as the last page.
    writeAnsi(QStringLiteral("a.txt"), QStringLiteral("x\r\nabc de"));
    dialogs.expectOpenFile(home(QStringLiteral("a.txt")));
    f.Command1[0]->click();
    EXPECT_EQ(st.ui.pageBox().text(), QStringLiteral("1"));

    dialogs.expectMessage(
        QStringLiteral("开始阅读！这是第0页,\r\n如果要跳页，请在页面框中修改页数后，按下“▼”！"),
        QStringLiteral("Tovaq"));
    f.Command2[1]->click();
    EXPECT_TRUE(f.RichTextBox1->isVisibleTo(&f));
    EXPECT_EQ(f.RichTextBox1->toPlainText(), QStringLiteral("x\nabc d"));

    st.ui.queryBox().setText(QStringLiteral("ABC"));
    f.Command2[8]->click();
    // The highlight at model position 3 (after a CR LF) lies at widget position 2.
    QTextCursor c(f.RichTextBox1->document());
    c.setPosition(3);
    EXPECT_EQ(c.charFormat().fontPointSize(), 32);
    EXPECT_EQ(c.charFormat().foreground().color(), HitColour::Page);
    // A cursor reports the format of the character before it. Position 3 reads "a", and position 6
    // reads the blank after the highlighted "abc".
    c.setPosition(6);
    EXPECT_NE(c.charFormat().fontPointSize(), 32);
}

TEST_F(ReaderWindowTest, OptionClicksResetTheCursors)
{
    ProgramState st;
    Form1 f(st, dialogs, 28800);
    // Clicks on the first two options only reset ni. The third resets mi and bo, keeps ni, and
    // sets its own value.
    st.ni = 3;
    f.Option1->click();
    EXPECT_EQ(st.ni, 0);
    st.ni = 3;
    f.Option2->click();
    EXPECT_EQ(st.ni, 0);
    st.mi = 2;
    st.bo = true;
    st.ni = 3;
    f.Option3->click();
    EXPECT_EQ(st.mi, 0);
    EXPECT_FALSE(st.bo);
    EXPECT_EQ(st.ni, 3);
    EXPECT_TRUE(st.ui.option3.value());
}

} // namespace
