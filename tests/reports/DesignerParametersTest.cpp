/*
 * Checks designerSave, designerCheck and Opensesame, which move the designer's parameter boxes to
 * and from one of three files in the program folder as a single "*"-separated line. The line holds
 * Text3, then the 50 Text1 boxes, the 50 Text2 boxes and Text4. Saving asks two questions through
 * the scripted dialogs: first whether to save, then Yes, No or Cancel to pick automation.bin,
 * automation3.bin or automation2.bin. Checking asks the same kind of file question and reads that
 * file back into the boxes. File contents are compared as the bytes test::ansi gives for the
 * expected text.
 */
#include "reports/DesignerParameters.h"
#include "platform/Dialogs.h"
#include "state/ProgramState.h"
#include "support/ProgramFolderTest.h"

#include <QDir>
#include <QFile>

using namespace tovaq;

namespace {

const QString Title = QStringLiteral("Tovaq报表自动化设计");
const QString SaveQuestion = QStringLiteral("是否需要保存更改默认的设计参数?");
const QString WhereQuestion = QStringLiteral(
    "保存参数信息说明：选择NO按钮，代表保存到automation3.bin,适用于An tomation  "
    "提取设计参数，选择YES按钮，代表"
    "保存到automation.bin,适用于An testsesame A  提取设计参数，选择Cancel按钮，代表保存参数到automation2.bin "
    "文件，适用于An testsesame B 提取参数。");
const QString CheckQuestion = QStringLiteral("校验参数信息说明：选择NO按钮，代表校验文件automation3.bin,"
                                             "适用于An tomation  提取设计参数，选择YES按钮，代表"
                                             "校验文件automation.bin,适用于An testsesame A  "
                                             "提取设计参数，选择Cancel按钮，代表校验参数文件automation2.bin "
                                             "，适用于An testsesame B 提取参数。");

class DesignerParametersTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        // Every box pair starts at "-1", so a save before any edit writes 100 "-1" fields between
        // the default Text3 "query" and Text4 "1".
        test::ProgramFolderTest::SetUp();
        // The boxes as start-up leaves them.
        DesignerModel &d = designer(st);
        for (int k = 0; k < DesignerModel::PairCount; ++k) {
            d.text1(k).setText(QStringLiteral("-1"));
            d.text2(k).setText(QStringLiteral("-1"));
        }
    }
    DesignerModel &d() { return st.ui.designer; }
    // A line of numbered fields: Text3 "q", Text1(k) "a<k>", Text2(k) "b<k>", Text4 "7".
    static QString numberedLine()
    {
        QStringList f{QStringLiteral("q")};
        // Field 0 goes to Text3, fields 1 to 50 to Text1(0..49), fields 51 to 100 to Text2(0..49)
        // and field 101 to Text4, so each box gets a text that names it.
        for (int k = 0; k < 50; ++k)
            f << QStringLiteral("a%1").arg(k);
        for (int k = 0; k < 50; ++k)
            f << QStringLiteral("b%1").arg(k);
        f << QStringLiteral("7");
        return f.join(u'*');
    }
    void save(int where)
    {
        // The first question is answered OK, and the second, which may also be closed, picks the
        // file through where.
        dialogs.expectMessage(SaveQuestion, Title, AnswerOk, OkCancel);
        dialogs.expectMessage(WhereQuestion, Title, where, YesNoCancel | CloseAnswersNothing);
        designerSave(st, dialogs);
    }

    ProgramState st;
};

TEST_F(DesignerParametersTest, SaveWritesTheLineToTheChosenFile)
{
    QString startLine = QStringLiteral("query");
    for (int i = 0; i < 100; ++i)
        startLine += QStringLiteral("*-1");
    startLine += QStringLiteral("*1\r\n");
    save(AnswerYes);
    EXPECT_EQ(readRaw(QStringLiteral("automation.bin")), test::ansi(startLine));

    d().text1(0).setText(QStringLiteral("中"));
    save(AnswerNo);
    // Only the first box changed: startLine.mid(8) drops "query*-1", the eight characters up to
    // the second field's end, and "中" takes that field's place.
    EXPECT_EQ(readRaw(QStringLiteral("automation3.bin")),
              test::ansi(QStringLiteral("query*中") + startLine.mid(8)));
    save(AnswerCancel);
    EXPECT_TRUE(exists(QStringLiteral("automation2.bin")));

    // Closing the second question chooses no file.
    writeRaw(QStringLiteral("automation2.bin"), "old");
    save(AnswerClosed);
    EXPECT_EQ(readRaw(QStringLiteral("automation2.bin")), QByteArray("old"));
}

TEST_F(DesignerParametersTest, CancelHidesTheLabelsAndAStarIsRefused)
{
    // Cancel at the first question hides the labels and writes nothing.
    dialogs.expectMessage(SaveQuestion, Title, AnswerCancel);
    designerSave(st, dialogs);
    EXPECT_FALSE(d().labelsVisible());
    EXPECT_FALSE(exists(QStringLiteral("automation.bin")));

    // A "*" inside a box would split into an extra field. The save is refused with a message
    // naming the box, the file question is never asked and no file appears, and the offending text
    // is left selected.
    d().text2(5).setText(QStringLiteral("3*4"));
    dialogs.expectMessage(SaveQuestion, Title, AnswerOk);
    dialogs.expectMessage(
        QStringLiteral("静态第3行左起第4个框（SUF的J）中含有“*”，“*”是参数之间的分隔符，参数没有保存。"
                       "请删去“*”后再保存。"),
        Title);
    designerSave(st, dialogs);
    EXPECT_TRUE(d().labelsVisible());
    EXPECT_TRUE(QDir(home()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(dialogs.allAnswered());
    EXPECT_EQ(d().text2(5).selText(), QStringLiteral("3*4"));
}

TEST_F(DesignerParametersTest, OpensesameFillsTheBoxesFromTheFront)
{
    // A saved line read back: Text4 keeps the line break.
    EXPECT_EQ(Opensesame(st, numberedLine() + QStringLiteral("\r\n")), QStringLiteral("OK"));
    EXPECT_EQ(d().text3().text(), QStringLiteral("q"));
    EXPECT_EQ(d().text1(49).text(), QStringLiteral("a49"));
    EXPECT_EQ(d().text2(0).text(), QStringLiteral("b0"));
    EXPECT_EQ(d().text2(49).text(), QStringLiteral("b49"));
    EXPECT_EQ(d().text4().text(), QStringLiteral("7\r\n"));

    // An empty field empties its box; a short line leaves the later boxes.
    Opensesame(st, QStringLiteral("x**y*"));
    EXPECT_EQ(d().text3().text(), QStringLiteral("x"));
    EXPECT_EQ(d().text1(0).text(), QString());
    EXPECT_EQ(d().text1(1).text(), QStringLiteral("y"));
    EXPECT_EQ(d().text1(2).text(), QStringLiteral("a2"));
    EXPECT_EQ(d().text4().text(), QString());

    // No "*" (or nothing at all) changes nothing.
    for (const QString &text : {QStringLiteral("plain"), QString()}) {
        Opensesame(st, text);
        EXPECT_EQ(d().text3().text(), QStringLiteral("x"));
        EXPECT_EQ(d().text4().text(), QString());
    }

    // Past the 101st "*" only Text4 changes.
    Opensesame(st, numberedLine() + QStringLiteral("*extra*last"));
    EXPECT_EQ(d().text2(49).text(), QStringLiteral("b49"));
    EXPECT_EQ(d().text4().text(), QStringLiteral("last"));
}

TEST_F(DesignerParametersTest, CheckReadsTheChosenFileBack)
{
    // Answer No reads automation3.bin, the same file that No picks when saving.
    writeAnsi(QStringLiteral("automation3.bin"), numberedLine() + QStringLiteral("\r\n"));
    dialogs.expectMessage(CheckQuestion, Title, AnswerNo, YesNoCancel);
    designerCheck(st, dialogs);
    EXPECT_EQ(d().text1(0).text(), QStringLiteral("a0"));
    EXPECT_EQ(d().text4().text(), QStringLiteral("7\r\n"));

    // Saving what was read back ends the line in two line breaks; reading it keeps both.
    save(AnswerYes);
    EXPECT_TRUE(readRaw(QStringLiteral("automation.bin")).endsWith("*7\r\n\r\n"));
    dialogs.expectMessage(CheckQuestion, Title, AnswerYes);
    designerCheck(st, dialogs);
    EXPECT_EQ(d().text4().text(), QStringLiteral("7\r\n\r\n"));

    // A missing or empty file leaves the boxes.
    writeRaw(QStringLiteral("automation2.bin"), QByteArray());
    // Cancel picks automation2.bin, first as an empty file and then removed.
    dialogs.expectMessage(CheckQuestion, Title, AnswerCancel);
    designerCheck(st, dialogs);
    EXPECT_EQ(d().text1(0).text(), QStringLiteral("a0"));
    QFile::remove(home(QStringLiteral("automation2.bin")));
    dialogs.expectMessage(CheckQuestion, Title, AnswerCancel);
    designerCheck(st, dialogs);
    EXPECT_EQ(d().text1(0).text(), QStringLiteral("a0"));
}

} // namespace
