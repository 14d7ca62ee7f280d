/*
 * Drives the reader window through its own buttons and option clicks, checking both the widgets
 * and the shared ProgramState. A file is opened at a chosen page size, paged forward, searched and
 * highlighted. Each open needs the file prompt answered in `dialogs` beforehand, and the first
 * next-page click must also answer the start message.
 */
#include "app/Form1.h"
#include "reader/HitDisplay.h"
#include "support/ProgramFolderTest.h"

#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>

using namespace tovaq;

namespace {

class ReaderWindowTest : public test::ProgramFolderTest {
protected:
    // Opens a GBK file holding the text with "打开", at the page size given.
    void openInWindow(ProgramState &st, Form1 &f, const QString &size, const QString &text)
    {
        // Set before the click so that the open reads this page size.
        st.ui.pageSizeBox().setText(size);
        writeAnsi(QStringLiteral("a.txt"), text);
        // The open button asks for a file, so the answer is queued first and the click runs
        // without a real dialog.
        dialogs.expectOpenFile(home(QStringLiteral("a.txt")));
        f.Command1[0]->click();
    }
    // The first "●◆◆" after an open: the start message, then page 0.
    void firstNextPage(Form1 &f)
    {
        dialogs.expectMessage(
            QStringLiteral("开始阅读！这是第0页,\r\n如果要跳页，请在页面框中修改页数后，按下“▼”！"),
            QStringLiteral("Tovaq"));
        f.Command2[1]->click();
    }
};

TEST_F(ReaderWindowTest, ButtonsOpenPageAndHighlightOnTheWidget)
{
    ProgramState st;
    Form1 f(st, dialogs, 28800);
    // A page size of 8 against the 9 characters of "x\r\nabc de" leaves "x\r\nabc d" on the first
    // page, and the widget shows that CR LF as a single newline.
    openInWindow(st, f, QStringLiteral("8"), QStringLiteral("x\r\nabc de"));
    EXPECT_EQ(st.ui.pageBox().text(), QStringLiteral("1"));

    firstNextPage(f);
    EXPECT_TRUE(f.RichTextBox1->isVisibleTo(&f));
    EXPECT_EQ(f.RichTextBox1->toPlainText(), QStringLiteral("x\nabc d"));

    st.ui.queryBox().setText(QStringLiteral("ABC"));
    // The query is in capitals, yet it still marks the lower-case "abc" on the page.
    f.Command2[8]->click();
    // The highlight stands at text position 3, after a CR LF.
    EXPECT_EQ(f.RichTextBox1->formatAt(3).fontPointSize(), 32);
    EXPECT_EQ(f.RichTextBox1->formatAt(3).foreground().color(), HitColour::Page);
    EXPECT_EQ(f.RichTextBox1->formatAt(5).fontPointSize(), 32);
    // The mark ends before position 6.
    EXPECT_NE(f.RichTextBox1->formatAt(6).fontPointSize(), 32);
}

TEST_F(ReaderWindowTest, AFailedOpenChangesNothing)
{
    ProgramState st;
    Form1 f(st, dialogs, 28800);
    // Ten characters at a page size of 4, followed by two next-page clicks, leave st.mj at 1; the
    // failed opens below must keep that state.
    openInWindow(st, f, QStringLiteral("4"), QStringLiteral("abcdefghij"));
    firstNextPage(f);
    f.Command2[1]->click();
    ASSERT_EQ(st.mj, 1);
    // The Esc query of the text shows its records in the result view.
    st.ui.queryBox().setText(QStringLiteral("abc"));
    dialogs.expectMessage(QStringLiteral(" 温情提示：\r\n含有查寻字符串且彼此不相同的数据行记录集合。"),
                          QStringLiteral("Tovaq "));
    f.findChild<QPushButton *>(QStringLiteral("Command7_0"))->click();
    ASSERT_TRUE(st.escboo);
    ASSERT_TRUE(f.RichTextBox3->isVisibleTo(&f));
    // Kept so the test can later prove that the failed opens left the result view as it was.
    const QString records = f.RichTextBox3->toPlainText();

    writeAnsi(QStringLiteral("empty.txt"), QString());
    const QString empty = home(QStringLiteral("empty.txt"));
    const QString missing = home(QStringLiteral("missing.txt"));
    // Three opens that fail in different ways: an empty file and a missing one each show their own
    // message, and a cancelled dialog shows nothing.
    dialogs.expectOpenFile(empty);
    dialogs.expectMessage(QStringLiteral("文件是空的，没有可以阅读的内容：") + empty,
                          QStringLiteral("Tovaq 之查寻"));
    f.Command1[0]->click();
    dialogs.expectOpenFile(missing);
    dialogs.expectMessage(QStringLiteral("无法打开文件：") + missing, QStringLiteral("Tovaq 之查寻"));
    f.Command1[0]->click();
    dialogs.expectOpenFile(QString()); // Cancel
    f.Command1[0]->click();

    // After all three, every earlier piece of state still holds: the query flag, the page box,
    // which view is shown, the records and the whole text.
    EXPECT_TRUE(st.escboo);
    EXPECT_EQ(st.mj, 1);
    EXPECT_EQ(st.ui.pageBox().text(), QStringLiteral("1"));
    EXPECT_TRUE(f.RichTextBox3->isVisibleTo(&f));
    EXPECT_FALSE(f.RichTextBox1->isVisibleTo(&f));
    EXPECT_FALSE(f.RichTextBox2->isVisibleTo(&f));
    EXPECT_EQ(f.RichTextBox3->toPlainText(), records);
    EXPECT_EQ(st.ui.wholeView.text(), QStringLiteral("abcdefghij\r\n"));
}

TEST_F(ReaderWindowTest, OptionClicksResetTheCursors)
{
    ProgramState st;
    Form1 f(st, dialogs, 28800);
    st.ni = 3;
    // Option1 and Option2 each put st.ni back to 0.
    f.Option1->click();
    EXPECT_EQ(st.ni, 0);
    st.ni = 3;
    f.Option2->click();
    EXPECT_EQ(st.ni, 0);
    st.mi = 2;
    st.bo = true;
    st.ni = 3;
    // Option3 clears st.mi and st.bo but leaves st.ni at 3, and it records its own choice in
    // option3.
    f.Option3->click();
    EXPECT_EQ(st.mi, 0);
    EXPECT_FALSE(st.bo);
    EXPECT_EQ(st.ni, 3);
    EXPECT_TRUE(st.ui.option3.value());
}

} // namespace
