/*
 * These tests cover the save command (the fifth "打开" row button). It shows a notice that depends
 * on the selected option, then asks whether to save every hit or only the one on show. It writes
 * GBK lines ending in CR LF to the file chosen in the save dialog. When escboo is set, the result
 * view is saved as it stands after its own notice. Each test queues its boxes and dialog answers
 * in order. DistinctHitsTest checks the de-duplication helper directly.
 */
#include "ReaderFixture.h"

#include "reader/SaveResults.h"

#include <QFile>

using namespace tovaq;

namespace {

const QString TitleSave = QStringLiteral("Tovaq 之 查寻存储");
const QString TextNotice = QStringLiteral("将要保存的是文本文件的查寻结果；\r\n是否继续？");
const QString OptionNotice =
    QStringLiteral("将要保存的是查寻文件、英汉词典、汉语词典的查寻结果；\r\n是否继续？");
const QString WhatToSave =
    QStringLiteral("请选择，是：表示保存查寻到的所有结果。\r\n否：表示只保存当前显示的查寻结果。");
const QString DoneTitle = QStringLiteral("Tovaq 之 查寻&存储");

class SaveResultsTest : public test::ReaderFixture {
protected:
    // Texts go into consecutive slots starting at 0.
    void fill(TextArray &hits, const QStringList &texts)
    {
        for (qsizetype i = 0; i < texts.size(); ++i)
            hits.set(i, texts[i]);
    }
};

TEST_F(SaveResultsTest, AllHitsKeepTheLastCopyOfEachAndTheArraysStay)
{
    fill(st.texthits,
         {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("beyond")});
    // nna 2 limits the save to slots 0 to 2, so "beyond" in slot 3 is left out. The repeated "a"
    // keeps its later place, giving "b" then "a". The array itself is not changed.
    st.nna = 2;
    dialogs.expectMessage(TextNotice, TitleSave);
    dialogs.expectMessage(WhatToSave, TitleSave, AnswerYes);
    dialogs.expectSaveFile(home(QStringLiteral("out.txt")));
    click1(4);
    EXPECT_EQ(readRaw(QStringLiteral("out.txt")), QByteArray("b\r\na\r\n"));
    EXPECT_EQ(st.texthits[0], QStringLiteral("a"));
}

TEST_F(SaveResultsTest, TheHitOnShowKeepsItsCase)
{
    // No saves the page view text exactly as shown, capitals included.
    st.ui.pageView.setText(QStringLiteral("第一段 Hello World。"));
    dialogs.expectMessage(TextNotice, TitleSave);
    dialogs.expectMessage(WhatToSave, TitleSave, AnswerNo);
    dialogs.expectSaveFile(home(QStringLiteral("out.txt")));
    click1(4);
    EXPECT_EQ(readRaw(QStringLiteral("out.txt")), test::ansi(QStringLiteral("第一段 Hello World。\r\n")));
}

TEST_F(SaveResultsTest, TableResultsSaveTheResultViewUnchanged)
{
    st.escboo = true;
    // For table results there is no what-to-save question. The view is written with a CR LF added,
    // and it stays visible and unchanged.
    st.ui.resultView.setText(QStringLiteral("\tAbc\t1\r\n\tdef\t2"));
    dialogs.expectMessage(QStringLiteral("将要保存的是excel转换的数据库文件的查寻结果；\r\n是否继续？"),
                          QStringLiteral("Tovaq 查寻存储"));
    dialogs.expectSaveFile(home(QStringLiteral("t.txt")));
    click1(4);
    EXPECT_EQ(readRaw(QStringLiteral("t.txt")), QByteArray("\tAbc\t1\r\n\tdef\t2\r\n"));
    EXPECT_EQ(st.ui.resultView.text(), QStringLiteral("\tAbc\t1\r\n\tdef\t2"));
    EXPECT_TRUE(st.ui.resultView.isVisible());
}

TEST_F(SaveResultsTest, DictionaryAndSentenceHitsWithTheirDoneBox)
{
    // With option2, both English arrays are written, empty slots are skipped, and the "x" of each
    // array appears once per array. The result view is hidden, and this done box is an information
    // box.
    fill(st.engidxhits, {QStringLiteral(".\r\n苹果 apple."), QString(), QStringLiteral("x")});
    fill(st.enghits,
         {QStringLiteral("apple n. fruit."), QStringLiteral("ant n. insect."), QStringLiteral("x")});
    st.nna = 2;
    st.ui.option2.setValue(true);
    st.ui.resultView.setVisible(true);
    dialogs.expectMessage(OptionNotice, TitleSave);
    dialogs.expectMessage(WhatToSave, TitleSave, AnswerYes);
    dialogs.expectSaveFile(home(QStringLiteral("e.txt")));
    dialogs.expectMessage(QStringLiteral("查寻牛津英语的查寻结果：\r\n保存完毕！"), DoneTitle, AnswerOk,
                          OkOnly | Information);
    click1(4);
    EXPECT_FALSE(st.ui.resultView.isVisible());
    EXPECT_EQ(
        readRaw(QStringLiteral("e.txt")),
        test::ansi(QStringLiteral(".\r\n苹果 apple.\r\napple n. fruit.\r\nant n. insect.\r\nx\r\nx\r\n")));

    struct Case {
        OptionModel *option;
        TextArray *hits;
        const char *done;
    };
    // option1 saves hanhits and option3 saves filehits, each confirmed with its own done message.
    for (const Case &c : {Case{&st.ui.option1, &st.hanhits, "查寻汉语词典的查寻结果：\r\n保存完毕！"},
                          Case{&st.ui.option3, &st.filehits, "查寻文件的查寻结果：\r\n保存完毕！"}}) {
        c.option->setValue(true);
        fill(*c.hits, {QStringLiteral("句子。"), QString(), QString()});
        dialogs.expectMessage(OptionNotice, TitleSave);
        dialogs.expectMessage(WhatToSave, TitleSave, AnswerYes);
        dialogs.expectSaveFile(home(QStringLiteral("o.txt")));
        dialogs.expectMessage(QString::fromUtf8(c.done), DoneTitle);
        click1(4);
        EXPECT_EQ(readRaw(QStringLiteral("o.txt")), test::ansi(QStringLiteral("句子。\r\n")));
        // The file is removed so that the next case gets no replace question.
        QFile::remove(home(QStringLiteral("o.txt")));
    }
}

TEST_F(SaveResultsTest, ReplaceQuestionCancelAndWriteFailure)
{
    st.ui.option3.setValue(true);
    st.filehits.set(0, QStringLiteral("句子。"));
    writeAnsi(QStringLiteral("o.txt"), QStringLiteral("old"));
    const QString replace = home(QStringLiteral("o.txt")) + QStringLiteral("已经存在。\r\n要替换她吗？");

    // No to the replace question leaves the file as it was, without a done box.
    dialogs.expectMessage(OptionNotice, TitleSave);
    dialogs.expectMessage(WhatToSave, TitleSave, AnswerYes);
    dialogs.expectSaveFile(home(QStringLiteral("o.txt")));
    // No to the replace question leaves "old" in place, and st.X keeps the answer.
    dialogs.expectMessage(replace, TitleSave, AnswerNo);
    click1(4);
    EXPECT_EQ(readRaw(QStringLiteral("o.txt")), QByteArray("old"));
    EXPECT_EQ(st.X, AnswerNo);

    // Yes replaces it.
    dialogs.expectMessage(OptionNotice, TitleSave);
    dialogs.expectMessage(WhatToSave, TitleSave, AnswerYes);
    dialogs.expectSaveFile(home(QStringLiteral("o.txt")));
    dialogs.expectMessage(replace, TitleSave, AnswerYes);
    dialogs.expectMessage(QStringLiteral("查寻文件的查寻结果：\r\n保存完毕！"), DoneTitle);
    click1(4);
    EXPECT_EQ(readRaw(QStringLiteral("o.txt")), test::ansi(QStringLiteral("句子。\r\n")));

    // Cancel in the dialog: nothing more.
    dialogs.expectMessage(OptionNotice, TitleSave);
    // An empty path from the save dialog ends the command with no further box.
    dialogs.expectMessage(WhatToSave, TitleSave, AnswerNo);
    dialogs.expectSaveFile(QString());
    click1(4);

    // A file that cannot be written is reported.
    const QString bad = home(QStringLiteral("no/such/folder/o.txt"));
    dialogs.expectMessage(OptionNotice, TitleSave);
    dialogs.expectMessage(WhatToSave, TitleSave, AnswerYes);
    dialogs.expectSaveFile(bad);
    dialogs.expectMessage(QStringLiteral("无法写入文件：") + bad + QStringLiteral("（文件夹不存在）"),
                          TitleSave);
    click1(4);
}

TEST(DistinctHitsTest, CoversSlotsUpToTheBoundOnly)
{
    TextArray a(HitSlots);
    for (const auto &[i, t] :
         std::initializer_list<std::pair<int, const char *>>{{0, "x"}, {1, "y"}, {2, "x"}, {5, "x"}})
        a.set(i, QString::fromLatin1(t));
    // Slot 5 lies past bound 2, so it is left out. The repeated "x" keeps its last place, after
    // "y".
    EXPECT_EQ(distinctHits(a, 2), (QStringList{QStringLiteral("y"), QStringLiteral("x")}));
    // Bound 0 covers slot 0 alone.
    EXPECT_EQ(distinctHits(a, 0), (QStringList{QStringLiteral("x")}));
    // Bound 9 takes in slot 5, but that "x" only moves the single "x" to the end.
    EXPECT_EQ(distinctHits(a, 9), (QStringList{QStringLiteral("y"), QStringLiteral("x")}));
}

} // namespace
