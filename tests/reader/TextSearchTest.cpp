#include "ReaderFixture.h"

#include "reader/TextScan.h"

#include <cmath>

using namespace tovaq;

namespace {

const QString Help =
    QStringLiteral("请在“查寻条件框”中输入要查寻的字符串；\r\n"
                   "在“数目框”中输入隔离符，例如以段落标记来分割查寻的结果，则输入为“。”加上回车符。");
const QString HelpTitle = QStringLiteral("Tovaq 之查寻");
const QString Empty = QStringLiteral("查寻结果为空！");
const QString EmptyTitle = QStringLiteral("Tovaq 之 查寻");

class TextSearchTest : public test::ReaderFixture {
protected:
    // The paragraph search with the help question answered Yes.
    void paragraphs(const QString &text, const QString &query, const QString &sep, bool emptyResult = false)
    {
        st.ui.wholeView.setText(text);
        st.ui.queryBox().setText(query);
        st.ui.countBox().setText(sep);
        dialogs.expectMessage(Help, HelpTitle, AnswerYes);
        if (emptyResult)
            dialogs.expectMessage(Empty, EmptyTitle);
        click1(1);
    }
    void sentences(const QString &text, const QString &query, bool emptyResult = false)
    {
        if (emptyResult)
            dialogs.expectMessage(Empty, EmptyTitle);
        st.ui.option3.setValue(true);
        st.ui.wholeView.setText(text);
        st.ui.queryBox().setText(query);
        click1(1);
    }
    QStringList firstSlots(const TextArray &hits, qsizetype n) const
    {
        QStringList out;
        for (qsizetype i = 0; i < n; ++i)
            out << hits[i];
        return out;
    }
};

TEST_F(TextSearchTest, ParagraphsBetweenAStopAndEnter)
{
    const QString text = QStringLiteral("第一段ABC。\r\n第二段abc内容abc。\r\n第三段。\r\n");
    paragraphs(text, QStringLiteral("abc"), QStringLiteral("。\r\n"));
    // First paragraph: from the text's start to the separator's first character; later
    // ones from the CR after the stop before them, lower-cased.
    EXPECT_EQ(firstSlots(st.texthits, 4),
              (QStringList{QStringLiteral("第一段abc。"), QStringLiteral("\r\n第二段abc内容abc。"),
                           QStringLiteral("\r\n第二段abc内容abc。"), QString()}));
    EXPECT_EQ(st.nna, 3);
    EXPECT_EQ(st.ni, 1);
    EXPECT_EQ(st.ui.countBox().text(), QStringLiteral("3"));
    EXPECT_TRUE(st.ui.pageView.isVisible());
    EXPECT_FALSE(st.ui.wholeView.isVisible());
    EXPECT_EQ(st.ui.pageView.text(), QStringLiteral("第一段abc。"));
    EXPECT_EQ(highlights(HitColour::Text), (test::Spans{{3, 3}}));
    // The closing step recolours the last highlight and puts the caret at 0.618 of the text.
    const CharFormatSpan last = st.ui.pageView.formats().last();
    EXPECT_EQ(last.color, HitColour::Text);
    EXPECT_EQ(last.start, 3);
    EXPECT_EQ(st.ui.pageView.selStart(), static_cast<qsizetype>(std::floor(7 * 0.618)));
    EXPECT_EQ(st.ui.pageView.selLength(), 0);
    EXPECT_FALSE(st.boyong);
}

TEST_F(TextSearchTest, TheThreeCutRules)
{
    struct Case {
        const char *text;
        const char *query;
        const char *sep;
        QStringList pieces;
    };
    const Case cases[] = {
        // A separator without a stop stays at the front of the piece; the piece ends before the next one.
        {"aa##bb x##cc x dd##ee", "x", "##", {"##bb x", "##cc x dd"}},
        {"aa##bb x##cc", "aa", "##", {"aa#"}},
        // "。" alone: the piece starts one character before the stop that closes the paragraph before.
        {"一。二x。三", "x", "。", {"一。二x。"}},
        // Blanks right before the occurrence are not looked at: a separator ending in a blank
        // directly before it does not count, so the occurrence is in the first paragraph.
        {"a。 abc。 ", "abc", "。 ", {"a。 abc。"}},
        // Leading blanks of the query are not part of it.
        {"one##two x##", "   x", "##", {"##two x"}},
    };
    for (const Case &c : cases) {
        paragraphs(QString::fromUtf8(c.text), QString::fromUtf8(c.query), QString::fromUtf8(c.sep));
        QStringList want;
        for (const QString &p : c.pieces)
            want << QString::fromUtf8(p.toUtf8());
        EXPECT_EQ(firstSlots(st.texthits, want.size()), want) << c.text;
        EXPECT_EQ(st.texthits[want.size()], QString()) << c.text;
    }
}

TEST_F(TextSearchTest, SeparatorsAreLookedForUpTo40000CharactersAhead)
{
    const QString far = QStringLiteral("x") + QString(39997, u'-') + QStringLiteral("##");    // ends at 40000
    const QString tooFar = QStringLiteral("y") + QString(39998, u'-') + QStringLiteral("##"); // ends at 40001
    paragraphs(far + QStringLiteral("a##") + tooFar + QStringLiteral("x##"), QStringLiteral("x"),
               QStringLiteral("##"));
    EXPECT_EQ(st.texthits[0], far.left(far.size() - 1));
    EXPECT_EQ(st.texthits[1], QStringLiteral("##x"));
    EXPECT_EQ(st.nna, 2);

    paragraphs(tooFar + QStringLiteral("y##"), QStringLiteral("y"), QStringLiteral("##"));
    EXPECT_EQ(st.nna, 2); // the first occurrence counts without a piece
    EXPECT_EQ(st.texthits[0].right(4), QStringLiteral("##y"));
}

TEST_F(TextSearchTest, ParagraphSearchRefusalsAndNoResult)
{
    const QString refusal = QStringLiteral("查寻条件为空；或隔离符为空或数字。");
    st.ui.pageView.setText(QStringLiteral("kept"));
    struct Case {
        const char *query;
        const char *sep;
    };
    for (const Case c : {Case{"", "##"}, Case{"abc", ""}, Case{"abc", " 5 "}, Case{"abc", "1.5"}}) {
        st.ni = 4;
        st.ui.queryBox().setText(QString::fromUtf8(c.query));
        st.ui.countBox().setText(QString::fromUtf8(c.sep));
        dialogs.expectMessage(Help, HelpTitle, AnswerYes);
        dialogs.expectMessage(refusal, HelpTitle);
        click1(1);
        EXPECT_EQ(st.ni, 0);
        EXPECT_EQ(st.ui.pageView.text(), QStringLiteral("kept"));
    }

    // No: nothing but the closing step.
    st.ni = 4;
    dialogs.expectMessage(Help, HelpTitle, AnswerNo);
    click1(1);
    EXPECT_EQ(st.ni, 0);
    EXPECT_EQ(st.ui.pageView.selStart(), 2);

    // Nothing found: the page view is emptied, the views stay, the count box reads 0.
    st.ui.showView(2);
    paragraphs(QStringLiteral("abc##def"), QStringLiteral("   "), QStringLiteral("##"), true);
    EXPECT_EQ(st.ui.pageView.text(), QString());
    EXPECT_TRUE(st.ui.wholeView.isVisible());
    EXPECT_EQ(st.ui.countBox().text(), QStringLiteral("0"));

    // Counted but without a piece: the page view is shown empty.
    paragraphs(QStringLiteral("abc def"), QStringLiteral("def"), QStringLiteral("##"), true);
    EXPECT_TRUE(st.ui.pageView.isVisible());
    EXPECT_EQ(st.ui.countBox().text(), QStringLiteral("1"));

    // The count box now holds the count, so the next search is refused.
    dialogs.expectMessage(Help, HelpTitle, AnswerYes);
    dialogs.expectMessage(refusal, HelpTitle);
    click1(1);
}

TEST_F(TextSearchTest, SentencesRunFromTheMarkBeforeToTheNearestStopAfter)
{
    const QString text =
        QStringLiteral("第一句abc。\r\n第二句abc.\r\n第三句!\r\n第四句abc,又一句。 \r\n末尾abc");
    sentences(text, QStringLiteral("abc"));
    EXPECT_EQ(firstSlots(st.filehits, 4),
              (QStringList{QStringLiteral("第一句abc。\r\n"), QStringLiteral("\r\n第二句abc.\r\n"),
                           QStringLiteral("\r\n第四句abc,又一句。 \r\n"), QString()}));
    EXPECT_EQ(st.nna, 4); // the last occurrence has no stop after it
    EXPECT_EQ(st.mi, 0);
    EXPECT_EQ(st.ui.countBox().text(), QStringLiteral("4"));
    EXPECT_EQ(st.ui.pageView.text(), QStringLiteral("第一句abc。\r\n"));
    EXPECT_EQ(highlights(HitColour::Text), (test::Spans{{3, 3}}));
    EXPECT_FALSE(st.bo);

    // The nearest stop closes the sentence, whatever its kind; every occurrence is handled
    // even when the query occurs only twice.
    sentences(QStringLiteral("一x。\r\n二x。\r\n三.\r\n"), QStringLiteral("x"));
    EXPECT_EQ(firstSlots(st.filehits, 3),
              (QStringList{QStringLiteral("一x。\r\n"), QStringLiteral("\r\n二x。\r\n"), QString()}));
    EXPECT_EQ(st.nna, 2);
}

TEST_F(TextSearchTest, SentenceSearchMatchesCaseAndRefusesTables)
{
    st.ui.pageView.setText(QStringLiteral("kept"));
    st.ui.pageView.setSelStart(1);
    dialogs.expectMessage(QStringLiteral("查寻的文件是数据库文件，需通过-esc-按键来查寻！"), QString());
    sentences(QStringLiteral("a\tb\r\nc\td\r\n"), QStringLiteral("c"));
    EXPECT_EQ(st.ui.pageView.text(), QStringLiteral("kept"));
    EXPECT_EQ(st.ui.pageView.selStart(), 1); // no closing step
    EXPECT_EQ(st.nna, 0);

    sentences(QStringLiteral("An Apple.\r\n"), QStringLiteral("apple"), true);
    EXPECT_EQ(st.ui.countBox().text(), QStringLiteral("0"));

    // Decimal points pass the table test but close nothing.
    sentences(QStringLiteral("pi 3.14 x\r\n"), QStringLiteral("x"), true);
    EXPECT_EQ(st.ui.countBox().text(), QStringLiteral("1"));

    dialogs.expectMessage(QStringLiteral("查寻条件为空"), QStringLiteral("Tovaq"));
    sentences(QStringLiteral("a.\r\n"), QString());
}

TEST_F(TextSearchTest, HitsPastTheLastSlotAreCountedNotStored)
{
    QString text;
    text.reserve(2 * (HitSlots + 2));
    for (qsizetype k = 0; k < HitSlots + 2; ++k)
        text += QStringLiteral("x#");
    dialogs.expectMessage(Help, HelpTitle, AnswerYes);
    dialogs.expectMessage(QStringLiteral("查寻结果超过1000001条，只保存了前1000001条！"), EmptyTitle);
    st.ui.wholeView.setText(text);
    st.ui.queryBox().setText(QStringLiteral("x"));
    st.ui.countBox().setText(QStringLiteral("#"));
    click1(1);
    EXPECT_EQ(st.nna, HitSlots + 2);
    EXPECT_EQ(st.texthits[HitSlots - 1], QStringLiteral("#x"));
    EXPECT_EQ(st.texthits.used(), HitSlots);
    EXPECT_EQ(st.ui.pageView.text(), QStringLiteral("x#"));
}

TEST(TextScanTest, Min3to1)
{
    struct Case {
        double a, b, c, want;
    };
    for (const Case c : {Case{12, 0, 5, 5}, Case{0, 0, 7, 7}, Case{0, 0, 0, 0}, Case{3, 3, 0, 3},
                         Case{4, 9, 4, 4}, Case{-1, 5, 0, -1}})
        EXPECT_EQ(min3to1(c.a, c.b, c.c), c.want) << c.a << "," << c.b << "," << c.c;
}

TEST(TextScanTest, SentenceRulesOfTheConsole)
{
    const QString text = QStringLiteral("a x b\r\nc。 \r\nd x。 \r\n");
    SentenceRules rules;
    rules.endAtLineFeed = false;
    rules.stopWhenFew = true;
    const ScanResult r = cutSentences(text, QStringLiteral("x"), rules, 10);
    // Two occurrences, the first in the first sentence: the scan stops there, and the
    // piece ends two characters after the stop.
    EXPECT_EQ(r.counted, 1);
    ASSERT_EQ(r.pieces.size(), 1u);
    EXPECT_EQ(text.mid(r.pieces[0].start, r.pieces[0].length), QStringLiteral("a x b\r\nc。 \r"));
}

TEST(TextScanTest, PiecesStopAtTheLimit)
{
    const ScanResult r = cutParagraphs(QStringLiteral("x#x#x#"), QStringLiteral("x"), QStringLiteral("#"), 2);
    EXPECT_EQ(r.counted, 3);
    EXPECT_EQ(r.pieces.size(), 2u);
    EXPECT_TRUE(r.truncated);
}

} // namespace
