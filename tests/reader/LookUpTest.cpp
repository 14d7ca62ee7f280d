/*
 * Drives dictionary look-ups through the reader fixture and checks the results. Each test writes
 * dictionary files into the program folder, picks an option, types a query and clicks button 1 to
 * look up, or buttons 2 and 3 to walk the hits. The checks cover the hit arrays (hanhits, enghits,
 * engidxhits, texthits), the counters nna and ni, the count box, the highlights and which view is
 * visible. Each message a click is expected to show is registered with dialogs.expectMessage
 * before that click.
 */
#include "ReaderFixture.h"

#include "reader/Dictionary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace tovaq;

namespace {

// Message and title expected whenever a look-up or an arrow finds no entry to show.
const QString Empty = QStringLiteral("查寻结果为空！");
const QString EmptyTitle = QStringLiteral("Tovaq 之 查寻");
const QString Crlf = QStringLiteral("\r\n");

class LookUpTest : public test::ReaderFixture {
protected:
    // The option is set before the query and the click, because it decides which dictionary button
    // 1 searches.
    void lookUp(OptionModel &option, const QString &query)
    {
        option.setValue(true);
        st.ui.queryBox().setText(query);
        click1(1);
    }
    // An English index file whose entries are long enough that the window before a head
    // word holds only the end of the entry before it.
    void writeIndexFile()
    {
        // englishDictionary picks this file name for queries that start with "(" or a non-Latin
        // character, as TheFirstCharacterChoosesTheEnglishFile checks.
        writeAnsi(QStringLiteral("牛津字典hY.TXT"), QString(260, u'h') + QStringLiteral(".\r\n苹果 apple, ") +
                                                        QString(260, u'p') +
                                                        QStringLiteral(".\r\n(x) a bracket.\r\n"));
    }
};

TEST_F(LookUpTest, ChineseHeadWordsOneByOne)
{
    writeAnsi(QStringLiteral("现代汉语词典.txt"),
              QStringLiteral("现代汉语词典 样本文件 第一行。\r\n"
                             "苹果 名词，一种常见的水果。\r\n"
                             "水果 可以吃的含水分较多的植物果实的统称，如苹果、梨等。\r\n"
                             "苹果树 一种果树，结出的果实就是苹果。\r\n"));
    // The test checks afterwards that a look-up with hits switches to the page view.
    st.ui.showView(2);
    lookUp(st.ui.option1, QStringLiteral("苹果"));
    // The mention inside another entry is no head word.
    EXPECT_EQ(st.hanhits[0], QStringLiteral("\r\n苹果 名词，一种常见的水果。"));
    EXPECT_EQ(st.hanhits[1], QStringLiteral("\r\n苹果树 一种果树，结出的果实就是苹果。"));
    EXPECT_EQ(st.hanhits[2], QString());
    EXPECT_EQ(st.nna, 2);
    // nna counts the hits found, while ni is the next slot to show, so 1 after the first hit
    // appears.
    EXPECT_EQ(st.ni, 1);
    EXPECT_EQ(st.ui.countBox().text(), QStringLiteral("2"));
    EXPECT_TRUE(st.ui.pageView.isVisible());
    EXPECT_EQ(st.ui.pageView.text(), st.hanhits[0]);
    // Span {2, 2} skips the leading CR LF and covers the query's two characters.
    EXPECT_EQ(highlights(HitColour::Chinese), (test::Spans{{2, 2}}));

    // A second click then shows hanhits[1], and a third finds the empty slot hanhits[2], shows the
    // empty message and leaves ni at 3.
    click1(1); // the same query again shows the next entry
    EXPECT_EQ(st.ui.pageView.text(), st.hanhits[1]);
    EXPECT_EQ(st.ui.countBox().text(), QStringLiteral("2"));
    dialogs.expectMessage(Empty, EmptyTitle);
    click1(1);
    EXPECT_EQ(st.ni, 3);
}

TEST_F(LookUpTest, WhereHeadWordsAreFound)
{
    struct Case {
        const char *file;
        const char *query;
        QStringList entries;
    };
    // In the fourth case the head word starts at character 12, after 8 characters, CR LF and two
    // blanks, so the entry starts at character 2.
    const Case cases[] = {
        // The head word of the first line is found from the text's start.
        {"苹果 一种水果。\r\n", "苹果", {"苹果 一种水果。"}},
        {"  苹果 一种水果。\r\n", "苹果", {"  苹果 一种水果。"}},
        // Before the twelfth character nothing counts, even after an end mark.
        {"好。\r\n苹果 一种水果。\r\n", "苹果", {}},
        // Blanks before the head word are left out of the window; "?" CR LF also ends an entry,
        // whose entry then starts ten characters before the head word.
        {"这一行足够长吗?\r\n  苹果 一种水果。\r\n", "苹果", {"行足够长吗?\r\n  苹果 一种水果。"}},
        // Letters in the file are matched as written against the lower-cased query.
        {"第一行的文字足够长了。\r\nABC 字母。\r\n", "ABC", {}},
    };
    for (const Case &c : cases) {
        writeAnsi(QStringLiteral("现代汉语词典.txt"), QString::fromUtf8(c.file));
        // ni is reset so that each case shows its hits from slot 0 again.
        st.ni = 0;
        if (c.entries.isEmpty())
            dialogs.expectMessage(Empty, EmptyTitle);
        lookUp(st.ui.option1, QString::fromUtf8(c.query));
        // The loop runs one slot past the expected entries to check that the slot after the last
        // hit is empty.
        for (qsizetype k = 0; k <= c.entries.size(); ++k)
            EXPECT_EQ(st.hanhits[k], k < c.entries.size() ? c.entries[k] : QString()) << c.file;
    }
}

TEST_F(LookUpTest, LetterFileEntriesAreWholeAndIgnoreCase)
{
    writeAnsi(QStringLiteral("牛津字典A.TXT"),
              QStringLiteral("Oxford English Dictionary sample file for the letter A.\r\n"
                             "apple n. a round fruit with red or green skin.\r\n"
                             "Apricot n. a small orange fruit, sweet and soft; compare apple.\r\n"
                             "Applesauce n. a sauce made of stewed apples.\r\n"));
    // The leading blanks and the capital letter still match "apple" and "Applesauce". The mention
    // inside the Apricot entry is not matched, and letter-file hits carry no CR LF.
    lookUp(st.ui.option2, QStringLiteral("  Apple"));
    EXPECT_EQ(st.enghits[0], QStringLiteral("apple n. a round fruit with red or green skin."));
    EXPECT_EQ(st.enghits[1], QStringLiteral("Applesauce n. a sauce made of stewed apples."));
    EXPECT_EQ(st.enghits[2], QString());
    EXPECT_EQ(st.ui.countBox().text(), QStringLiteral("2"));
    EXPECT_EQ(st.ni, 1);

    // A head word found after "?" CR LF alone: its entry begins 32 characters before it.
    const QString before = QStringLiteral("Is this the sample file for the letter A?\r\n");
    writeAnsi(QStringLiteral("牛津字典A.TXT"), before + QStringLiteral("ant n. a small insect.\r\n"));
    st.ni = 0;
    lookUp(st.ui.option2, QStringLiteral("ant"));
    // The 41-character line plus CR LF is 43 characters, so the last 32 take in the "?" CR LF.
    EXPECT_EQ(st.enghits[0], before.right(32) + QStringLiteral("ant n. a small insect."));
}

TEST_F(LookUpTest, IndexFileEntriesBeginWithTheMarkBefore)
{
    writeIndexFile();
    lookUp(st.ui.option2, QStringLiteral("苹果"));
    // Index hits begin with the ".\r\n" before the head word and end at the entry's full stop. The
    // long runs of 'h' and 'p' push the previous entry's start out of the window.
    EXPECT_EQ(st.engidxhits[0], QStringLiteral(".\r\n苹果 apple, ") + QString(260, u'p') + u'.');
    st.ni = 0;
    lookUp(st.ui.option2, QStringLiteral("(x"));
    EXPECT_EQ(st.engidxhits[0], QStringLiteral(".\r\n(x) a bracket."));
    // Span {3, 2} skips the three characters ".\r\n" and covers "(x".
    EXPECT_EQ(highlights(HitColour::English), (test::Spans{{3, 2}}));
}

TEST_F(LookUpTest, TheFirstCharacterChoosesTheEnglishFile)
{
    struct Case {
        const char *query;
        DictionaryKind kind;
        const char *file;
    };
    // A query starting with "(" or a non-Latin character goes to the index file, and a letter goes
    // to the file named by its capital. A query starting with ")" or a digit gets PageText with an
    // empty file name.
    const Case cases[] = {{"(x", DictionaryKind::EnglishIndex, "牛津字典hY.TXT"},
                          {"中文", DictionaryKind::EnglishIndex, "牛津字典hY.TXT"},
                          {"zoo", DictionaryKind::EnglishLetter, "牛津字典Z.TXT"},
                          {"a", DictionaryKind::EnglishLetter, "牛津字典A.TXT"},
                          {")x", DictionaryKind::PageText, ""},
                          {"7up", DictionaryKind::PageText, ""}};
    for (const Case &c : cases) {
        const DictionaryChoice d = englishDictionary(QString::fromUtf8(c.query));
        EXPECT_EQ(d.kind, c.kind) << c.query;
        EXPECT_EQ(d.file, QString::fromUtf8(c.file)) << c.query;
    }

    // No file: the text on view is looked up, with the letter files' rules.
    st.ui.pageView.setText(QString(40, u'-') + QStringLiteral(".\r\n)x) a closing sign.\r\n"));
    lookUp(st.ui.option2, QStringLiteral(")X"));
    EXPECT_EQ(st.enghits[0], QStringLiteral(")x) a closing sign."));
}

TEST_F(LookUpTest, MissingFilesAndEmptyQueries)
{
    // After a missing-file message, the old hits, the page text and the view stay as they were.
    st.hanhits.set(0, QStringLiteral("old"));
    st.ui.pageView.setText(QStringLiteral("kept"));
    st.ui.showView(2);
    dialogs.expectMessage(QStringLiteral("找不到词典文件“现代汉语词典.txt”，请把它放到程序文件夹中：") +
                              home(),
                          QStringLiteral("Tovaq"));
    lookUp(st.ui.option1, QStringLiteral("苹果"));
    EXPECT_EQ(st.hanhits[0], QStringLiteral("old"));
    EXPECT_EQ(st.ui.pageView.text(), QStringLiteral("kept"));
    EXPECT_TRUE(st.ui.wholeView.isVisible());

    dialogs.expectMessage(QStringLiteral("找不到词典文件“牛津字典Q.TXT”，请把它放到程序文件夹中：") + home(),
                          QStringLiteral("Tovaq"));
    // "quick" leads to file Q, which is also absent, so its name is reported.
    lookUp(st.ui.option2, QStringLiteral("quick"));

    // A query that is empty or holds only blanks gives the empty-query message and leaves the page
    // text alone.
    for (const char *query : {"", "   "}) {
        dialogs.expectMessage(QStringLiteral("查寻条件为空"), QStringLiteral("Tovaq"));
        lookUp(st.ui.option2, QString::fromLatin1(query));
    }
    EXPECT_EQ(st.ui.pageView.text(), QStringLiteral("kept"));
}

TEST_F(LookUpTest, TheArrowsWalkTheHits)
{
    st.texthits.set(0, QStringLiteral("slot 0"));
    st.texthits.set(1, QStringLiteral("slot 1"));
    st.texthits.set(2, QStringLiteral("slot 2"));
    // Button 2 shows texthits[ni] and then raises ni. Button 3 lowers ni, though never below 0,
    // and shows texthits[ni]. At an empty slot the empty message appears, the page is blanked and
    // ni stays put.
    st.ni = 1;
    st.ui.pageView.setText(st.texthits[0]);
    st.ui.countBox().setText(QStringLiteral("3"));
    struct Press {
        int button;
        const char *shows;
        double ni;
        bool empty;
    };
    const Press presses[] = {{2, "slot 1", 2, false}, {3, "slot 1", 1, false}, {3, "slot 0", 0, false},
                             {3, "slot 0", 0, false}, {2, "slot 0", 1, false}, {2, "slot 1", 2, false},
                             {2, "slot 2", 3, false}, {2, "", 3, true},        {3, "slot 2", 2, false}};
    for (const Press &p : presses) {
        if (p.empty)
            dialogs.expectMessage(Empty, EmptyTitle);
        click1(p.button);
        EXPECT_EQ(st.ui.pageView.text(), QString::fromLatin1(p.shows));
        EXPECT_EQ(st.ni, p.ni);
        EXPECT_EQ(st.ui.countBox().text(), QString::number(p.ni));
        EXPECT_TRUE(st.ui.pageView.isVisible());
    }
}

TEST_F(LookUpTest, TheArrowsLookTheLetterFileUpAgain)
{
    writeAnsi(QStringLiteral("牛津字典B.TXT"),
              QStringLiteral("Oxford English Dictionary sample file for the letter B.\r\n"
                             "bee n. an insect that makes honey from flowers.\r\n"
                             "beech n. a tree with smooth grey bark and nuts.\r\n"));
    st.ui.option2.setValue(true);
    st.ui.queryBox().setText(QStringLiteral("bee"));
    // With enghits cleared, button 2 has to look the letter file up again from the query, which
    // fills two hits.
    st.enghits.clearAll();
    click1(2);
    EXPECT_EQ(st.ui.pageView.text(), QStringLiteral("bee n. an insect that makes honey from flowers."));
    click1(2);
    EXPECT_EQ(st.ui.pageView.text(), QStringLiteral("beech n. a tree with smooth grey bark and nuts."));
    EXPECT_EQ(st.nna, 2);
    EXPECT_EQ(st.ui.countBox().text(), QStringLiteral("2"));
    // The index row walks what the last index look-up left.
    st.engidxhits.set(0, QStringLiteral("(x) a bracket."));
    st.ni = 0;
    st.ui.queryBox().setText(QStringLiteral("(x"));
    click1(2);
    EXPECT_EQ(st.ui.pageView.text(), QStringLiteral("(x) a bracket."));

    // Button 3 with an empty query shows the empty-query message and leaves ni at 1, as the "(x"
    // step set it.
    st.ui.queryBox().setText(QString());
    dialogs.expectMessage(QStringLiteral("查寻条件为空"), QStringLiteral("Tovaq"));
    click1(3);
    EXPECT_EQ(st.ni, 1);

    // A look-up again that counts no head word switches no view; the page view is emptied.
    st.ui.showView(2);
    // "bark" occurs only inside the beech entry, never as a head word.
    st.ui.queryBox().setText(QStringLiteral("bark"));
    dialogs.expectMessage(Empty, EmptyTitle);
    click1(2);
    EXPECT_EQ(st.ui.pageView.text(), QString());
    EXPECT_TRUE(st.ui.wholeView.isVisible());
    EXPECT_FALSE(st.ui.pageView.isVisible());
}

TEST_F(LookUpTest, TheSampleDictionariesAreFound)
{
    // The sample dictionaries sit two folders up from this source file, under data, and are copied
    // into the program folder.
    const QDir data(QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/../../data"));
    for (const QString &name :
         data.entryList({QStringLiteral("*.TXT"), QStringLiteral("*词典.txt")}, QDir::Files))
        ASSERT_TRUE(QFile::copy(data.filePath(name), home(name))) << name.toStdString();
    struct Case {
        OptionModel *option;
        const char *query;
        const TextArray *hits;
        const char *begins;
    };
    // Each query is expected to find exactly one hit, which must begin as given and end at a full
    // stop of either script.
    const Case cases[] = {{&st.ui.option1, "苹果", &st.hanhits, "\r\n苹果 名词。"},
                          {&st.ui.option2, "Apple", &st.enghits, "apple n. A round fruit"},
                          {&st.ui.option2, "reader", &st.enghits, "reader n. A person"},
                          {&st.ui.option2, "阅读", &st.engidxhits, ".\r\n阅读 read v."}};
    for (const Case &c : cases) {
        st.ni = 0;
        lookUp(*c.option, QString::fromUtf8(c.query));
        EXPECT_EQ(st.nna, 1) << c.query;
        EXPECT_TRUE((*c.hits)[0].startsWith(QString::fromUtf8(c.begins))) << c.query;
        EXPECT_TRUE((*c.hits)[0].endsWith(u'.') || (*c.hits)[0].endsWith(u'。')) << c.query;
    }
}

} // namespace
