/*
 * These tests cover the reader's paging. Opening a file appends CR LF and cuts the text into pages
 * of the page-size box's character count (1000 unless changed). The stepping and "▼" buttons then
 * move between pages. In the fixture's ProgramState, pages holds the cut text, yna the last page
 * index and mj the page last moved to, while the page box shows the page number. Each test queues
 * its expected message boxes in order. The tests also cover refusals of bad page numbers and
 * sizes, failed opens, the query highlight on "▼", and the right-button paste into the query and
 * count boxes.
 */
#include "ReaderFixture.h"

#include "reader/Paging.h"

using namespace tovaq;

namespace {

const QString Title = QStringLiteral("Tovaq");
const QString TitleSearch = QStringLiteral("Tovaq 之查寻");

QString startMessage(int page)
{
    return QStringLiteral("开始阅读！这是第%1页,\r\n如果要跳页，请在页面框中修改页数后，按下“▼”！").arg(page);
}

class PagingTest : public test::ReaderFixture {};

TEST_F(PagingTest, OpenCutsIntoPagesAndTheFirstNextPageWraps)
{
    // 998 characters plus the appended CR LF fill exactly one 1000-character page, so page 1 is
    // left empty and yna is 1.
    const QString line(998, u'x');
    // The flag and the visible result view are set first, so that opening can be seen to clear
    // both.
    st.escboo = true;
    st.ui.resultView.setVisible(true);
    openText(QStringLiteral("a.txt"), line);
    EXPECT_EQ(st.ui.wholeView.text(), line + QStringLiteral("\r\n"));
    EXPECT_TRUE(st.ui.wholeView.isVisible());
    EXPECT_FALSE(st.ui.pageView.isVisible());
    EXPECT_FALSE(st.ui.resultView.isVisible());
    EXPECT_FALSE(st.escboo);
    EXPECT_EQ(st.yna, 1);
    // After opening, the page box shows the last page, so the first "●◆◆" wraps to page 0.
    EXPECT_EQ(st.ui.pageBox().text(), QStringLiteral("1"));
    EXPECT_EQ(st.pages[0], line + QStringLiteral("\r\n"));
    EXPECT_TRUE(st.pages[1].isEmpty());

    // The first "●◆◆" starts the reading at page 0.
    dialogs.expectMessage(startMessage(0), Title);
    click2(1);
    EXPECT_TRUE(st.ui.pageView.isVisible());
    EXPECT_FALSE(st.ui.wholeView.isVisible());
    EXPECT_EQ(st.ui.pageView.text(), st.pages[0]);
    EXPECT_EQ(st.ui.pageBox().text(), QStringLiteral("0"));

    click2(1); // page 1, the last, is empty
    EXPECT_EQ(st.ui.pageView.text(), QString());
    EXPECT_EQ(st.ui.pageBox().text(), QStringLiteral("1"));
    EXPECT_EQ(st.mj, 1);

    // On the last page the start message names it and the reader wraps to page 0.
    dialogs.expectMessage(startMessage(1), Title);
    click2(1);
    EXPECT_EQ(st.ui.pageView.text(), st.pages[0]);
    EXPECT_EQ(st.ui.pageBox().text(), QStringLiteral("0"));
}

TEST_F(PagingTest, PagesCountCharactersNotBytes)
{
    // "中文" plus CR LF is four characters, even though it takes more GBK bytes. Pages of 2 give two
    // pages and an empty third, so yna is 2.
    st.ui.pageSizeBox().setText(QStringLiteral("2"));
    openText(QStringLiteral("a.txt"), QStringLiteral("中文"));
    EXPECT_EQ(st.yna, 2);
    EXPECT_EQ(st.pages[0], QStringLiteral("中文"));
    EXPECT_EQ(st.pages[1], QStringLiteral("\r\n"));
    EXPECT_EQ(st.pages[2], QString());

    st.ui.pageSizeBox().setText(QStringLiteral("1000"));
    // 2500 characters plus CR LF make 2502, cut as 1000, 1000 and 502.
    openText(QStringLiteral("b.txt"), QString(2500, u'y'));
    EXPECT_EQ(st.yna, 2);
    EXPECT_EQ(st.pages[0].size(), 1000);
    EXPECT_EQ(st.pages[1].size(), 1000);
    EXPECT_EQ(st.pages[2].size(), 502);
}

TEST_F(PagingTest, PreviousPageStopsAtTheFirstPage)
{
    openText(QStringLiteral("a.txt"), QString(2500, u'y'));
    // With 1 in the page box, "◆◆●" reaches page 0 and shows the first-page message. mj follows it
    // to 0, whatever it held.
    st.ui.pageBox().setText(QStringLiteral("1"));
    st.mj = 2;
    dialogs.expectMessage(QStringLiteral("目前已到首页，第0页,\r\n请往右翻页，或在页面框中修改页数！"),
                          Title);
    click2(0);
    EXPECT_EQ(st.mj, 0);
    EXPECT_EQ(st.ui.pageView.text(), st.pages[0]);
    EXPECT_EQ(st.ui.pageBox().text(), QStringLiteral("0"));
    EXPECT_TRUE(st.ui.pageView.isVisible());

    st.ui.pageView.setText(QStringLiteral("kept"));
    click2(0); // on page 0: only the page box is rewritten
    EXPECT_EQ(st.ui.pageView.text(), QStringLiteral("kept"));
    EXPECT_EQ(st.ui.pageBox().text(), QStringLiteral("0"));
}

TEST_F(PagingTest, GoToPageBeyondTheLastIsIgnoredAndNextPageGoesPastIt)
{
    openText(QStringLiteral("a.txt"), QString(5200, u'z')); // 5202 characters: pages 0 to 5
    ASSERT_EQ(st.yna, 5);
    // 7 is past the last page (5). "▼" records mj 7 but leaves the shown text alone.
    st.ui.pageBox().setText(QStringLiteral("7"));
    st.ui.pageView.setText(QStringLiteral("kept"));
    click2(8);
    EXPECT_EQ(st.mj, 7);
    EXPECT_EQ(st.ui.pageView.text(), QStringLiteral("kept"));

    dialogs.expectMessage(
        QStringLiteral("目前已经超出页面范围，已经跳到第8空页,\r\n请往左翻页，或在页面框中修改页数！"),
        Title);
    // Stepping on from 7 reaches 8, an empty slot past the text, together with the out-of-range
    // message.
    click2(1);
    EXPECT_EQ(st.ui.pageView.text(), QString());
    EXPECT_EQ(st.ui.pageBox().text(), QStringLiteral("8"));
}

TEST_F(PagingTest, SteppingRefusesBeforeATextIsOpen)
{
    // Both stepping buttons refuse, and the page box keeps its start-up text.
    for (int button : {0, 1}) {
        dialogs.expectMessage(QStringLiteral("请读入文本文件！"), TitleSearch);
        click2(button);
    }
    EXPECT_EQ(st.ui.pageBox().text(), QStringLiteral("页数"));
}

TEST_F(PagingTest, GoToPageHighlightsTheQueryButNotAtTheFirstCharacter)
{
    struct Case {
        const char *page;
        const char *query;
        test::Spans spans;
    };
    // At most one span comes back: the first occurrence after the first character. The query is
    // matched regardless of case, and its leading blanks are dropped.
    const Case cases[] = {
        {"abcxabc", "abc", {{4, 3}}},
        {"xabcabc", "ABC", {{1, 3}}},
        {"ababab", "  ab", {{2, 2}}},
        {"abcxabc", "", {}},
    };
    for (const Case &c : cases) {
        st.pages.set(0, QString::fromUtf8(c.page));
        // yna 0 makes page 0 the last page, so "▼" to 0 is in range.
        st.yna = 0;
        st.ui.queryBox().setText(QString::fromUtf8(c.query));
        st.ui.pageBox().setText(QStringLiteral("0"));
        click2(8);
        EXPECT_EQ(st.ui.pageView.text(), QString::fromUtf8(c.page));
        EXPECT_EQ(highlights(HitColour::Page), c.spans) << c.page << " / " << c.query;
    }
}

TEST_F(PagingTest, PageNumbersOutsideThePagesAreRefused)
{
    openText(QStringLiteral("a.txt"), QString(2500, u'y'));
    // The range in the refusal runs from 0 to yna, which is 2 for 2502 characters.
    const QString refusal = QStringLiteral("页数超出范围：请在页面框中输入0到2之间的页数！");
    // "▼" with a negative page.
    st.ui.pageBox().setText(QStringLiteral("-1"));
    dialogs.expectMessage(refusal, Title);
    click2(8);
    // "◆◆●" from page 0 typed while a later page is shown, and past the last page.
    for (const char *typed : {"0", "9"}) {
        st.mj = 2;
        st.ui.pageBox().setText(QString::fromLatin1(typed));
        dialogs.expectMessage(refusal, Title);
        click2(0);
        EXPECT_EQ(st.mj, 2);
    }
    // "●◆◆" past the last slot of the page array.
    st.ui.pageBox().setText(QStringLiteral("1000000"));
    dialogs.expectMessage(refusal, Title);
    click2(1);
    EXPECT_EQ(st.mj, 2);
}

TEST_F(PagingTest, UnusablePageSizesAreRefused)
{
    openText(QStringLiteral("a.txt"), QStringLiteral("abc"));
    const QString refusal = QStringLiteral("每页字数框中须为1到268435456之间的整数！");
    // The list covers zero, a negative number, a non-number, fractions, a huge value and one past
    // the upper limit. Both "●◆◆" and "打开" refuse each one. "abc" with CR LF fits on page 0, so
    // yna staying 0 shows that no new cut happened.
    for (const char *size : {"0", "-5", "页", "0.000001", "2.5", "1e300", "268435457"}) {
        st.ui.pageSizeBox().setText(QString::fromUtf8(size));
        st.ui.pageBox().setText(QStringLiteral("-1"));
        dialogs.expectMessage(refusal, TitleSearch);
        click2(1);
        dialogs.expectMessage(refusal, TitleSearch);
        click1(0); // refused before the open dialog
        EXPECT_EQ(st.yna, 0) << size;
    }
    // Both ends of the range are accepted: pageSize returns no refusal text.
    for (const char *size : {"1", "268435456"}) {
        st.ui.pageSizeBox().setText(QString::fromUtf8(size));
        EXPECT_TRUE(pageSize(st).refusal.isEmpty()) << size;
    }
}

TEST_F(PagingTest, AFileThatCannotBeReadLeavesTheReaderAsItWas)
{
    openText(QStringLiteral("a.txt"), QString(2500, u'y'));
    // The empty file, the missing file and Cancel each leave the whole view, yna, the pages and
    // the page box as the 2502-character open left them.
    const QString text = st.ui.wholeView.text();
    writeAnsi(QStringLiteral("empty.txt"), QString());
    struct Case {
        QString path;
        QString message;
    };
    const Case cases[] = {
        {home(QStringLiteral("empty.txt")),
         QStringLiteral("文件是空的，没有可以阅读的内容：") + home(QStringLiteral("empty.txt"))},
        {home(QStringLiteral("missing.txt")),
         QStringLiteral("无法打开文件：") + home(QStringLiteral("missing.txt"))},
        {QString(), QString()}, // Cancel: no message
    };
    for (const Case &c : cases) {
        dialogs.expectOpenFile(c.path);
        if (!c.message.isEmpty())
            dialogs.expectMessage(c.message, TitleSearch);
        click1(0);
        EXPECT_EQ(st.ui.wholeView.text(), text);
        EXPECT_EQ(st.yna, 2);
        EXPECT_EQ(st.pages[1].size(), 1000);
        EXPECT_EQ(st.ui.pageBox().text(), QStringLiteral("2"));
    }
}

TEST_F(PagingTest, OpeningEmptiesOnlyTheOldPages)
{
    openText(QStringLiteral("a.txt"), QString(2500, u'y'));
    // A page size of 5000 with "●◆◆" recuts the 2502 characters into one page (yna 0), but page 1
    // still holds its old 1000 characters.
    st.ui.pageSizeBox().setText(QStringLiteral("5000"));
    st.ui.pageBox().setText(QStringLiteral("-1"));
    click2(1); // the stepping buttons cut again and keep pages above the new last one
    EXPECT_EQ(st.yna, 0);
    EXPECT_EQ(st.pages[1].size(), 1000);

    openText(QStringLiteral("b.txt"), QStringLiteral("new"));
    EXPECT_EQ(st.pages[0], QStringLiteral("new\r\n"));
    EXPECT_EQ(st.pages[1].size(), 1000); // above the old last page: kept
}

TEST_F(PagingTest, RightButtonArmsAPasteForTheNextRelease)
{
    // menus counts how often the menu callback runs.
    int menus = 0;
    st.ui.queryBox().setText(QStringLiteral("ab"));
    st.ui.queryBox().setSelStart(1);
    // A press with 1 as the third argument opens no menu, so the release that follows inserts
    // nothing.
    Text1_MouseDown(st, 1, 1, [&] { ++menus; });
    Text1_MouseUp(st, 1, QStringLiteral("X"));
    EXPECT_EQ(st.ui.queryBox().text(), QStringLiteral("ab"));

    // A press with 2 opens the menu once and sets text1b2. Only the next release pastes at the
    // caret, and the second release changes nothing.
    Text1_MouseDown(st, 1, 2, [&] { ++menus; });
    EXPECT_EQ(menus, 1);
    EXPECT_TRUE(st.text1b2);
    Text1_MouseUp(st, 1, QStringLiteral("X"));
    EXPECT_EQ(st.ui.queryBox().text(), QStringLiteral("aXb"));
    Text1_MouseUp(st, 1, QStringLiteral("X"));
    EXPECT_EQ(st.ui.queryBox().text(), QStringLiteral("aXb"));

    st.ui.countBox().setText(QStringLiteral("12"));
    st.ui.countBox().setSelStart(0);
    st.ui.countBox().setSelLength(2);
    // In the count box the paste replaces the selected "12", and text2b2 is cleared afterwards.
    Text1_MouseDown(st, 2, 2, [&] { ++menus; });
    Text1_MouseUp(st, 2, QStringLiteral("。"));
    EXPECT_EQ(st.ui.countBox().text(), QStringLiteral("。"));
    EXPECT_FALSE(st.text2b2);

    // Lines copied from other programs may end in LF alone; the box counts CR LF.
    st.ui.countBox().setText(QString());
    Text1_MouseDown(st, 2, 2, [&] { ++menus; });
    Text1_MouseUp(st, 2, QStringLiteral("。\n"));
    EXPECT_EQ(st.ui.countBox().text(), QStringLiteral("。\r\n"));
}

} // namespace
