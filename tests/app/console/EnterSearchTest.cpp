#include "ConsoleFixture.h"

#include "reader/HitDisplay.h"
#include "support/Highlights.h"

#include <QPushButton>

using namespace tovaq;

namespace {

using test::Spans;

const QString Refusal = QStringLiteral("查寻条件为空；或隔离符为空或数字。");
const QString Empty = QStringLiteral("查寻结果为空！");
const QString Crlf = QStringLiteral("\r\n");

// Types text into a box key by key; unlike QTest::keyClicks, this takes any character.
void typeInto(QWidget *box, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

class EnterSearchTest : public test::ConsoleTest {
protected:
    // Types the text into the query box, as a clerk does (the box reacts to every change).
    void typeQuery(const QString &query)
    {
        setBox(QString());
        typeInto(queryBox(), query);
    }
    // The separator typed into the count box: a "。" typed with Enter after it gives "。" CR LF.
    void typeSeparator(const QString &text, bool withEnter)
    {
        st.ui.countBox().setText(QString());
        typeInto(form->Text1[2], text);
        if (withEnter)
            QTest::keyClick(form->Text1[2], Qt::Key_Return);
    }
    // Enter for the paragraph search, its help question answered Yes; the box
    // that follows, when one does.
    void paragraphEnter(const QString &then = QString())
    {
        dialogs.expectMessage(SearchHelp, QStringLiteral("Tovaq "), AnswerYes);
        if (!then.isEmpty())
            dialogs.expectMessage(then, QStringLiteral("Tovaq"));
        enter();
    }
    QString page() const { return st.ui.pageView.text(); }
    QString count() { return st.ui.countBox().text(); }

    // The stretches of the page view set to 32 points in the colour, as (start, length).
    Spans highlights(const QColor &colour) const { return test::highlights(st.ui.pageView, colour); }
};

TEST_F(EnterSearchTest, ParagraphSearchCutsAtTheTypedSeparator)
{
    st.ui.resultView.setVisible(true);
    st.ui.wholeView.setText(QStringLiteral("甲乙。\r\n丙丁。\r\n"));
    typeSeparator(QStringLiteral("。"), true);
    ASSERT_EQ(count(), QStringLiteral("。\r\n"));
    typeQuery(QStringLiteral("丙"));
    st.boyong = true; // as a search that found no separator ahead once left it
    paragraphEnter();

    EXPECT_EQ(page(), QStringLiteral("\r\n丙丁。"));
    EXPECT_EQ(highlights(HitColour::Text), (Spans{{2, 1}}));
    EXPECT_EQ(count(), QStringLiteral("1"));
    EXPECT_EQ(st.nna, 1);
    EXPECT_EQ(st.ni, 1);
    EXPECT_FALSE(st.boyong);
    EXPECT_TRUE(st.ui.pageView.isVisible());
    EXPECT_FALSE(st.ui.wholeView.isVisible());
    EXPECT_FALSE(st.ui.resultView.isVisible());
    // The key leaves the last highlighted occurrence selected, in its colour.
    EXPECT_EQ(st.ui.pageView.selStart(), 2);
    EXPECT_EQ(st.ui.pageView.selLength(), 1);
    EXPECT_EQ(boxText(), QStringLiteral("丙"));
}

TEST_F(EnterSearchTest, EveryOccurrenceOnThePageIsHighlighted)
{
    st.ui.wholeView.setText(QStringLiteral("ABab x ab。\r\n"));
    typeSeparator(QStringLiteral("。"), true);
    typeQuery(QStringLiteral("  ab"));
    paragraphEnter();
    // Leading blanks are no part of the query; the pieces are lower-cased.
    EXPECT_EQ(page(), QStringLiteral("abab x ab。"));
    EXPECT_EQ(count(), QStringLiteral("3"));
    // At the first character, right after another, and further on.
    EXPECT_EQ(highlights(HitColour::Text), (Spans{{0, 2}, {2, 2}, {7, 2}}));

    // A one-character stop at the text's very first character: the piece starts there.
    st.ui.wholeView.setText(QStringLiteral("。甲。"));
    typeSeparator(QStringLiteral("。"), false);
    typeQuery(QStringLiteral("甲"));
    paragraphEnter();
    EXPECT_EQ(page(), QStringLiteral("。甲。"));
    EXPECT_EQ(highlights(HitColour::Text), (Spans{{1, 1}}));
}

TEST_F(EnterSearchTest, FurtherEntersStepOnWithTheKeptSeparator)
{
    st.ui.wholeView.setText(QStringLiteral("甲乙。\r\n丙丁。\r\n丙戊。\r\n"));
    typeSeparator(QStringLiteral("。"), true);
    typeQuery(QStringLiteral("丙"));
    paragraphEnter();
    EXPECT_EQ(page(), QStringLiteral("\r\n丙丁。"));
    EXPECT_EQ(count(), QStringLiteral("2"));

    // The count box shows the count, not a separator: Enter goes on to the next paragraph.
    enter();
    EXPECT_EQ(page(), QStringLiteral("\r\n丙戊。"));
    EXPECT_EQ(highlights(HitColour::Text), (Spans{{2, 1}}));
    EXPECT_EQ(st.ni, 2);
    EXPECT_EQ(count(), QStringLiteral("2"));
    dialogs.expectMessage(Empty, QStringLiteral("Tovaq"));
    enter();
    EXPECT_EQ(page(), QString());
    EXPECT_EQ(st.ni, 3);

    // A new query searches again, with the separator typed before the count replaced it.
    typeQuery(QStringLiteral("甲"));
    paragraphEnter();
    EXPECT_EQ(page(), QStringLiteral("甲乙。"));
    EXPECT_EQ(highlights(HitColour::Text), (Spans{{0, 1}}));
    EXPECT_EQ(count(), QStringLiteral("1"));
    EXPECT_EQ(st.ni, 1);

    // So does a changed text.
    st.ui.wholeView.setText(QStringLiteral("乙甲。\r\n甲丙。\r\n"));
    paragraphEnter();
    EXPECT_EQ(page(), QStringLiteral("乙甲。"));
    EXPECT_EQ(count(), QStringLiteral("2"));

    // A separator typed anew is taken as typed.
    st.ui.wholeView.setText(QStringLiteral("甲乙\r\n\r\n甲丙\r\n\r\n"));
    typeSeparator(QString(), true);
    QTest::keyClick(form->Text1[2], Qt::Key_Return);
    ASSERT_EQ(count(), QStringLiteral("\r\n\r\n"));
    paragraphEnter();
    EXPECT_EQ(page(), QStringLiteral("甲乙\r"));
    EXPECT_EQ(st.texthits[1], QStringLiteral("\r\n\r\n甲丙"));
}

TEST_F(EnterSearchTest, RefusalsAndEmptyResults)
{
    st.ui.wholeView.setText(QStringLiteral("甲乙。\r\n丙丁。\r\n"));
    st.texthits.set(0, QStringLiteral("kept"));
    struct Case {
        const char *separator;
        const char *query;
    };
    // A separator that reads as a number, an empty one, an empty query.
    for (const Case &c : {Case{"5", "丙"}, Case{"1.5", "丙"}, Case{"", "丙"}, Case{"。", ""}}) {
        typeSeparator(QString::fromUtf8(c.separator), false);
        typeQuery(QString::fromUtf8(c.query));
        st.ni = 4;
        paragraphEnter(Refusal);
        EXPECT_EQ(st.ni, 0) << c.separator;
        EXPECT_EQ(st.texthits[0], QStringLiteral("kept"));
        EXPECT_EQ(count(), QString::fromUtf8(c.separator));
    }

    // No to the help question: nothing is searched.
    typeSeparator(QStringLiteral("。"), true);
    typeQuery(QStringLiteral("丙"));
    st.ui.resultView.setVisible(true);
    dialogs.expectMessage(SearchHelp, QStringLiteral("Tovaq "), AnswerNo);
    enter();
    EXPECT_FALSE(st.ui.resultView.isVisible());
    EXPECT_EQ(st.ni, 0);
    EXPECT_EQ(st.texthits[0], QStringLiteral("kept"));
    EXPECT_EQ(count(), QStringLiteral("。\r\n"));

    // A query that is not in the text.
    st.ui.pageView.setText(QStringLiteral("before"));
    typeQuery(QStringLiteral("戊"));
    paragraphEnter(Empty);
    EXPECT_EQ(page(), QString());
    EXPECT_EQ(count(), QStringLiteral("0"));
    EXPECT_EQ(st.nna, 0);
}

TEST_F(EnterSearchTest, TheReaderArrowsWalkTheHitsOfEnter)
{
    st.ui.wholeView.setText(QStringLiteral("甲乙。\r\n丙丁。\r\n丙戊。\r\n"));
    typeSeparator(QStringLiteral("。"), true);
    typeQuery(QStringLiteral("丙"));
    paragraphEnter();
    ASSERT_EQ(st.ni, 1);
    struct Press {
        int button;
        const char *shows;
        double ni;
    };
    const Press presses[] = {
        {2, "\r\n丙戊。", 2}, {3, "\r\n丙戊。", 1}, {3, "\r\n丙丁。", 0}, {2, "\r\n丙丁。", 1}};
    for (const Press &p : presses) {
        form->Command1[static_cast<size_t>(p.button)]->click();
        EXPECT_EQ(page(), QString::fromUtf8(p.shows));
        EXPECT_EQ(st.ni, p.ni);
        EXPECT_EQ(count(), QString::number(p.ni));
        EXPECT_EQ(highlights(HitColour::Text), (Spans{{2, 1}}));
    }
    dialogs.expectMessage(Empty, QStringLiteral("Tovaq 之 查寻"));
    form->Command1[2]->click();
    form->Command1[2]->click();
    EXPECT_EQ(page(), QString());
}

TEST_F(EnterSearchTest, SentenceSearch)
{
    form->Option3->click();
    ASSERT_TRUE(st.ui.option3.value());

    // The nearest end mark after the match closes the sentence, with the two characters after it.
    const QString tail = QStringLiteral(" then more") + QString(480, u'x') + QStringLiteral("。\r\n");
    st.ui.wholeView.setText(QStringLiteral("Start.\r\nKey word.\r\n") + tail);
    typeQuery(QStringLiteral("Key"));
    enter();
    EXPECT_EQ(page(), QStringLiteral("\r\nKey word.\r\n"));
    EXPECT_EQ(highlights(HitColour::Text), (Spans{{2, 3}}));
    EXPECT_EQ(count(), QStringLiteral("1"));
    EXPECT_EQ(st.mi, 0);
    EXPECT_FALSE(st.bo);

    // Case kept in the search, ignored in the highlighting; every occurrence is collected,
    // also when the query occurs fewer than three times and the first lies in the first
    // sentence. A blank before CR LF still ends the sentence after "。".
    st.ui.wholeView.setText(QStringLiteral("a key here。 \r\nno KEY.\r\nKey and key。\r\n"));
    typeQuery(QStringLiteral("key"));
    enter();
    EXPECT_EQ(st.filehits[0], QStringLiteral("a key here。 \r"));
    EXPECT_EQ(st.filehits[1], QStringLiteral("\r\nKey and key。\r\n"));
    EXPECT_EQ(st.filehits[2], QString());
    EXPECT_EQ(count(), QStringLiteral("2"));
    EXPECT_EQ(page(), st.filehits[0]);
    EXPECT_EQ(highlights(HitColour::Text), (Spans{{2, 3}}));

    // A text without end marks is a table of records.
    st.ui.wholeView.setText(QStringLiteral("k1\tkey\r\nk2\tb\r\n"));
    st.ui.pageView.setText(QStringLiteral("kept"));
    dialogs.expectMessage(QStringLiteral("查寻的文件是数据库文件，需通过-esc-按键来查寻！"), QString());
    enter();
    EXPECT_EQ(st.nna, 0);
    EXPECT_EQ(page(), QStringLiteral("kept"));
    EXPECT_EQ(st.filehits[0], QStringLiteral("a key here。 \r"));

    dialogs.expectMessage(QStringLiteral("查寻条件为空"), QStringLiteral("Tovaq"));
    setBox(QString());
    enter();
}

TEST_F(EnterSearchTest, ChineseLookUpStepsThroughTheEntries)
{
    writeAnsi(QStringLiteral("现代汉语词典.txt"),
              QStringLiteral("现代汉语词典 样本文件 第一行。\r\n"
                             "苹果 名词，一种常见的水果。\r\n"
                             "水果 可以吃的含水分较多的植物果实的统称，如苹果、梨等。\r\n"
                             "苹果树 一种果树，结出的果实就是苹果。\r\n"));
    form->Option1->click();
    typeQuery(QStringLiteral("苹果"));
    enter();
    EXPECT_EQ(page(), QStringLiteral("\r\n苹果 名词，一种常见的水果。"));
    EXPECT_EQ(highlights(HitColour::Chinese), (Spans{{2, 2}}));
    EXPECT_EQ(count(), QStringLiteral("2"));
    EXPECT_TRUE(st.ui.pageView.isVisible());
    enter();
    EXPECT_EQ(page(), QStringLiteral("\r\n苹果树 一种果树，结出的果实就是苹果。"));
    // The head word and the mention at the entry's end.
    EXPECT_EQ(highlights(HitColour::Chinese), (Spans{{2, 2}, {18, 2}}));
    EXPECT_EQ(count(), QStringLiteral("2"));
    dialogs.expectMessage(Empty, QStringLiteral("Tovaq"));
    enter();
    EXPECT_EQ(page(), QString());
    EXPECT_EQ(st.ni, 3);

    // "←" walks back over what Enter found.
    dialogs.expectMessage(Empty, QStringLiteral("Tovaq 之 查寻"));
    form->Command1[3]->click();
    form->Command1[3]->click();
    EXPECT_EQ(page(), QStringLiteral("\r\n苹果树 一种果树，结出的果实就是苹果。"));
    EXPECT_EQ(count(), QStringLiteral("1"));
}

TEST_F(EnterSearchTest, EnglishLookUpChoosesItsFileByTheFirstCharacter)
{
    const QString filler = QString(40, u'-') + QStringLiteral(".\r\n");
    writeAnsi(QStringLiteral("牛津字典X.TXT"), filler + QStringLiteral("xray n. from the letter file.\r\n"));
    // Index entries long enough that the window before a head word holds only the end mark before it.
    const QString bracket = QStringLiteral(".\r\n(a) from the index") + QString(260, u'i') + u'.';
    writeAnsi(QStringLiteral("牛津字典hY.TXT"),
              QString(260, u'h') + bracket + QStringLiteral("\r\n苹果 apple, from the index.\r\n"));
    form->Option2->click();
    const QPair<QString, QString> cases[] = {
        {QStringLiteral("Xray"), QStringLiteral("xray n. from the letter file.")},
        {QStringLiteral("(a"), bracket},
        {QStringLiteral("苹果"), QStringLiteral(".\r\n苹果 apple, from the index.")}};
    for (const auto &[query, shows] : cases) {
        typeQuery(query);
        enter();
        EXPECT_EQ(page(), shows) << query.toStdString();
        EXPECT_EQ(count(), QStringLiteral("1")) << query.toStdString();
        EXPECT_EQ(st.ni, 1) << query.toStdString();
    }
    EXPECT_EQ(highlights(HitColour::English), (Spans{{3, 2}}));

    // A digit reads no file: the text on view is looked up.
    st.ui.pageView.setText(filler + QStringLiteral("1a n. from the page view.\r\n"));
    typeQuery(QStringLiteral("1a"));
    enter();
    EXPECT_EQ(page(), QStringLiteral("1a n. from the page view."));

    // And past the last entry the box carries the English title.
    dialogs.expectMessage(Empty, QStringLiteral("Tovaq 查寻"));
    enter();
    EXPECT_EQ(count(), QStringLiteral("1"));

    // A missing letter file is named, and nothing changes.
    st.ui.pageView.setText(QStringLiteral("kept"));
    typeQuery(QStringLiteral("quick"));
    dialogs.expectMessage(QStringLiteral("找不到词典文件“牛津字典Q.TXT”，请把它放到程序文件夹中：") + home(),
                          QStringLiteral("Tovaq"));
    enter();
    EXPECT_EQ(page(), QStringLiteral("kept"));
}

} // namespace
