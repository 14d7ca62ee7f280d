/*
 * These tests cover the page search that "●◆◆" runs when "查寻文件" is selected. It walks the cut
 * pages for the query, asks once before starting and again at each hit page, and appends the code
 * text found before each hit to betweensousuo.txt. Each test queues its message boxes in order, so
 * an extra or missing question fails it. The last test calls the code-text scanners directly.
 */
#include "ReaderFixture.h"

#include "reader/PageSearch.h"

using namespace tovaq;

namespace {

const QString Title = QStringLiteral("Tovaq");
const QString Ask = QStringLiteral("是否要搜索包含查寻字符串的页数?");

// The question names the page where the walk stands: 1 for a hit on the second page, and 0 when
// the only page holds the hit.
QString goOn(int page) { return QStringLiteral("是否继续查找，目前已经查到第%1页。").arg(page); }

class PageSearchTest : public test::ReaderFixture {
protected:
    // Pages as a cut leaves them, "●◆◆" pressed with "查寻文件" selected.
    void search(const QStringList &pages, const QString &query, const QString &count)
    {
        for (qsizetype i = 0; i < pages.size(); ++i)
            st.pages.set(i, pages[i]);
        // yna holds the index of the last page, so three pages give 2.
        st.yna = static_cast<double>(pages.size() - 1);
        st.ui.option3.setValue(true);
        st.ui.queryBox().setText(query);
        st.ui.countBox().setText(count);
        st.ui.pageBox().setText(QStringLiteral("-1"));
        click2(1);
    }
    QByteArray result() const { return readRaw(QStringLiteral("betweensousuo.txt")); }
};

TEST_F(PageSearchTest, CollectsTheCodeTextBeforeEachHit)
{
    const QString page = QStringLiteral("这是一段很长的说明文字，用来凑够字数。型号:ABC12345XYZ，完。");
    dialogs.expectMessage(Ask, Title, AnswerOk);
    dialogs.expectMessage(goOn(1), Title, AnswerOk);
    // mj is set beforehand and checked afterwards to show that the search moves the view to page 1
    // without moving mj.
    st.mj = 4;
    search({QStringLiteral("no hit here"), page, QStringLiteral("xyz only")}, QStringLiteral("XYZ"),
           QStringLiteral("20"));
    // The file starts with "\r\r\n", and each code text ends in ";" and CR LF. "ABC12345XYZ"
    // starts after the colon, well inside the 20-character window.
    EXPECT_EQ(result(), QByteArray("\r\r\nABC12345XYZ;\r\n"));
    EXPECT_EQ(st.ui.pageView.text(), page);
    EXPECT_EQ(st.ui.pageBox().text(), QStringLiteral("1"));
    EXPECT_EQ(st.mj, 4);
    EXPECT_TRUE(st.ui.pageView.isVisible());
    // The third page holds only lower-case "xyz", so it gets no question: the query must match
    // case.
    EXPECT_EQ(highlights(HitColour::English), (test::Spans{{page.indexOf(QStringLiteral("XYZ")), 3}}));
}

TEST_F(PageSearchTest, WhatIsNeverCollected)
{
    struct Case {
        const char *page;
        const char *query;
        const char *count;
    };
    const Case cases[] = {
        {"说明文字说明文字说明文字:ABC12345XYZ", "XYZ", "7"},    // a window of 7 or less
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "XYZ", "8"},              // only code characters: an empty code text
        {"说明文字说明文字说明文字:ABC12345型号", "型号", "20"}, // the query is no code text
        {"XYZ说明文字说明文字说明文字:ABC", "XYZ", "8"},         // a hit at the page's first character
    };
    // With a single page, the continue question names page 0, and a file holding only the leading
    // "\r\r\n" means nothing was collected.
    for (const Case &c : cases) {
        dialogs.expectMessage(Ask, Title, AnswerOk);
        dialogs.expectMessage(goOn(0), Title, AnswerOk);
        search({QString::fromUtf8(c.page)}, QString::fromUtf8(c.query), QString::fromUtf8(c.count));
        EXPECT_EQ(result(), QByteArray("\r\r\n")) << c.page;
    }
}

TEST_F(PageSearchTest, QuestionsStopTheWalkAndCaseCounts)
{
    // The old content proves that Cancel at the first question writes nothing, and st.X keeps that
    // answer.
    writeAnsi(QStringLiteral("betweensousuo.txt"), QStringLiteral("old"));
    dialogs.expectMessage(Ask, Title, AnswerCancel);
    search({QStringLiteral("abc")}, QStringLiteral("bc"), QStringLiteral("8"));
    EXPECT_EQ(result(), QByteArray("old"));
    EXPECT_EQ(st.X, AnswerCancel);

    // A page made of blanks is no hit page; Cancel at a hit page ends the walk.
    dialogs.expectMessage(Ask, Title, AnswerOk);
    // Page 0 ("ABC") does not match case, so the first question comes at page 1. Cancel there
    // leaves the page box at 1, and page 2 is never asked about.
    dialogs.expectMessage(goOn(1), Title, AnswerCancel);
    search({QStringLiteral("ABC"), QStringLiteral("xabc"), QStringLiteral("abc")}, QStringLiteral("abc"),
           QStringLiteral("8"));
    EXPECT_EQ(st.ui.pageBox().text(), QStringLiteral("1"));

    dialogs.expectMessage(Ask, Title, AnswerOk);
    dialogs.expectMessage(goOn(1), Title, AnswerOk);
    // With an empty query, the all-blank page is passed over but "  x" still counts as a hit page.
    // No code text comes out.
    search({QStringLiteral("   "), QStringLiteral("  x")}, QString(), QStringLiteral("8"));
    EXPECT_EQ(result(), QByteArray("\r\r\n"));
}

TEST_F(PageSearchTest, TheCountMustBeAWholeNumber)
{
    // "数目" is the start-up text the fixture puts in the count box. The refusal comes before any
    // question, so no output file is created.
    for (const char *count : {"数目", "-1"}) {
        dialogs.expectMessage(QStringLiteral("请在数目框中输入查寻字符串前要收集的字符数（0或正整数）！"),
                              Title);
        search({QStringLiteral("abc")}, QStringLiteral("bc"), QString::fromUtf8(count));
    }
    EXPECT_FALSE(exists(QStringLiteral("betweensousuo.txt")));
}

TEST(CodeTextTest, TheTwoScansTreatTheClosingBracketApart)
{
    EXPECT_EQ(sousss(QStringLiteral(":AB]C12XYZ;"), QStringLiteral("XYZ")), 4);
    EXPECT_EQ(sousss(QStringLiteral("ABCXYZ;"), QStringLiteral("  XYZ")), 1);
    // sousss1 reads past the "]" and stops at the ":". Text with no stop before the ";" gives it
    // an empty result.
    EXPECT_EQ(sousss1(QStringLiteral("]AB:CD")), QStringLiteral("CD"));
    EXPECT_EQ(sousss1(QStringLiteral("AB;")), QString());
    // The result runs from after the colon through the query and gains a closing ";".
    EXPECT_EQ(codeTextBefore(QStringLiteral("型号:ABC12345XYZ"), 13, 12, QStringLiteral("XYZ")),
              QStringLiteral("ABC12345XYZ;"));
}

} // namespace
