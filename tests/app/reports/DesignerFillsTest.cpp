/*
 * Exercises the designer commands that copy or fill Excel workbooks per key. An testsesame A
 * copies designerA.xlsx for each key on timer 7. An tomation (timer 8) and An Sesame Open fill
 * workbooks from a picked folder whose names hold the key. An Excelfile, on timer 9, writes
 * records beside the keys it finds inside each workbook. Boxes come either from a '*'-separated
 * .bin line or straight from the DesignerModel. Sources and the template are checked byte for byte
 * afterwards.
 */
#include "reports/DesignerFills.h"
#include "BatchFixture.h"
#include "office/OfficeSpreadsheets.h"
#include "office/Workbook.h"
#include "office/XlsxFixture.h"
#include "platform/TextFiles.h"

#include <QDir>

using namespace tovaq;

namespace {

// The TOVAQ_SOURCE_DIR literal is joined at compile time with the data folder and the file name.
QString sample(const QString &name) { return QStringLiteral(TOVAQ_SOURCE_DIR "/data/") + name; }

class DesignerFillsTest : public test::BatchTest {
protected:
    void SetUp() override
    {
        BatchTest::SetUp();
        // Each sample is copied into the home folder, so the commands work on copies and the
        // originals stay as they are.
        for (const QString &name :
             {QStringLiteral("designerA.xlsx"), QStringLiteral("designerB.xlsx"), QStringLiteral("3159.txt")})
            ASSERT_TRUE(QFile::copy(sample(name), home(name))) << name.toStdString();
        // The view is loaded with 3159.txt, the records that the key look-ups run against.
        st.ui.wholeView.setText(readTextFile(home(QStringLiteral("3159.txt"))).text);
        // books/ holds the workbooks that tomation, Sesame Open and Excelfile walk through.
        QDir().mkpath(folder());
    }
    // A designer line: every coordinate "-1" but those given, Text4 "1".
    void writeDesignerLine(const QString &file, const std::map<QString, QString> &boxes)
    {
        // The line has 102 '*'-separated fields: a leading label, Text1(0) to Text1(49), Text2(0)
        // to Text2(49), then "1" for Text4.
        QStringList fields{QStringLiteral("测试")};
        for (const char *kind : {"Text1", "Text2"})
            for (int k = 0; k < 50; ++k) {
                // Boxes are looked up by the string "Text1(k)" or "Text2(k)", so the map's keys
                // must use exactly this form.
                const auto given = boxes.find(QStringLiteral("%1(%2)").arg(QLatin1StringView(kind)).arg(k));
                fields << (given == boxes.end() ? QStringLiteral("-1") : given->second);
            }
        fields << QStringLiteral("1");
        writeAnsi(file, fields.join(u'*') + QStringLiteral("\r\n"));
    }
    void setBoxes(const std::map<QString, QString> &boxes)
    {
        DesignerModel &d = designer(st);
        // Every box is reset to -1 first, so any box not given is off.
        for (int k = 0; k < 50; ++k) {
            d.text1(k).setText(QStringLiteral("-1"));
            d.text2(k).setText(QStringLiteral("-1"));
        }
        for (const auto &[box, text] : boxes) {
            // "Text1(3)" names box 3; Text4 has no index.
            const int k = box.section(u'(', 1).section(u')', 0, 0).toInt();
            if (box.startsWith(QStringLiteral("Text1")))
                d.text1(k).setText(text);
            else if (box.startsWith(QStringLiteral("Text2")))
                d.text2(k).setText(text);
            else
                d.text4().setText(text);
        }
    }
    void testsesameA()
    {
        // The command shows two messages, and the second must be answered OK for the batch to
        // start.
        command(QStringLiteral("An testsesame A"), [this] {
            dialogs.expectMessage(
                QStringLiteral("An testsesame A可以读取保存在%1\\automation.bin的参数信息，按照%1/"
                               "designerA.xlsx设计模板，报表自动化！")
                    .arg(programFolder()),
                ConsoleTitle);
            dialogs.expectMessage(ExcelWelcome.arg(QStringLiteral("3159.txt")) + programFolder() +
                                      QStringLiteral("。"),
                                  ConsoleTitle, AnswerOk);
        });
    }
    // "An tomation" on 3160.txt, a copy of 3159.txt, with one designer line.
    void tomation()
    {
        // An tomation reads 3160.txt, so the sample keys are copied under that name.
        ASSERT_TRUE(QFile::copy(home(QStringLiteral("3159.txt")), home(QStringLiteral("3160.txt"))));
        // A single pair that puts table row 1, column 6 into worksheet cell (1, 3).
        writeDesignerLine(QStringLiteral("automation3.bin"),
                          {{QStringLiteral("Text1(0)"), QStringLiteral("1")},
                           {QStringLiteral("Text1(1)"), QStringLiteral("3")},
                           {QStringLiteral("Text2(0)"), QStringLiteral("1")},
                           {QStringLiteral("Text2(1)"), QStringLiteral("6")}});
        command(QStringLiteral("An tomation"), [this] {
            dialogs.expectMessage(
                QStringLiteral("An tomation 可以读取保存在") + programFolder() +
                    QStringLiteral("\\automation3.bin的参数信息，通过依次打开多个或单个excel文件，"
                                   "实时对照更新，完善测试报表分析设计。"),
                ConsoleTitle);
            dialogs.expectMessage(ExcelWelcome.arg(QStringLiteral("3160.txt")) + programFolder() +
                                      QStringLiteral("在此目录下."),
                                  ConsoleTitle, AnswerOk);
        });
    }
    void tickAll(int timer)
    {
        // Ticks at most eight times, stopping once the timer is off. The check after the loop
        // fails if eight ticks were not enough.
        for (int i = 0; i < 8 && timerOn(timer); ++i)
            tick(timer);
        EXPECT_FALSE(timerOn(timer));
    }
    QString folder(const QString &name = QString()) const { return home(QStringLiteral("books/")) + name; }
    QString output(const QString &name) const
    {
        return drives() + QStringLiteral("/d/Atovaq output/") + name;
    }
    QStringList outputs() const { return QDir(output(QString())).entryList(QDir::Files); }
    void writeBook(const QString &name, const QByteArray &rows)
    {
        QFile f(folder(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The book is a zip holding one sheet with the given row XML; an empty byte array gives a
        // sheet with no cells.
        f.write(test::zipOf(test::oneSheetParts(rows)));
    }
    QByteArray bytes(const QString &path) const
    {
        QFile f(path);
        // A file that cannot be opened reads as empty bytes, which never equal a real workbook.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    CellValue cellOf(const QString &file, int row, int column)
    {
        // A failed open is reported with its error and yields an empty cell, so the comparison
        // that follows fails with a reason.
        Workbook::Opened opened = Workbook::open(file);
        EXPECT_TRUE(opened.book) << opened.error.value_or(QString()).toStdString();
        return opened.book ? opened.book->firstWorksheet().cell(row, column) : CellValue();
    }
    static CellValue text(const char *s) { return CellValue::fromText(QString::fromUtf8(s)); }

    static inline const QString ConsoleTitle = QStringLiteral("Tovaq之查询");
    static inline const QString ExcelWelcome =
        QStringLiteral("欢迎使用excel自动化报表，首先请确认是否已经打开源数据报表.txt文件，并将其更名为%1，"
                       "并保存在此安装目录下");
};

TEST_F(DesignerFillsTest, StartUpBoxesGiveAnUnchangedCopyUnderTheKeysName)
{
    // With every box at -1 nothing is filled, so each key's copy must equal the template byte for
    // byte.
    writeDesignerLine(QStringLiteral("automation.bin"), {});
    const QByteArray templ = readRaw(QStringLiteral("designerA.xlsx"));
    testsesameA();
    tickAll(7);
    // One output per key in 3159.txt, named after that key.
    EXPECT_EQ(outputs(), (QStringList{QStringLiteral("AB12.xlsx"), QStringLiteral("CD34.xlsx")}));
    EXPECT_EQ(bytes(output(QStringLiteral("AB12.xlsx"))), templ);
    EXPECT_EQ(readRaw(QStringLiteral("designerA.xlsx")), templ);
    EXPECT_TRUE(caption().endsWith(QStringLiteral(" OK !"))) << caption().toStdString();
}

TEST_F(DesignerFillsTest, StaticPairsThenTheDynamicBlockFillTheTemplate)
{
    // Cell (2, 2) takes table row 0, column 1, and cell (2, 4) takes row 0, column 2. The block
    // starts at row 6 and maps sheet columns 1 to 5 onto table columns 5 to 8 and then 0.
    writeDesignerLine(QStringLiteral("automation.bin"), {{QStringLiteral("Text1(0)"), QStringLiteral("2")},
                                                         {QStringLiteral("Text1(1)"), QStringLiteral("2")},
                                                         {QStringLiteral("Text2(0)"), QStringLiteral("0")},
                                                         {QStringLiteral("Text2(1)"), QStringLiteral("1")},
                                                         {QStringLiteral("Text1(2)"), QStringLiteral("2")},
                                                         {QStringLiteral("Text1(3)"), QStringLiteral("4")},
                                                         {QStringLiteral("Text2(2)"), QStringLiteral("0")},
                                                         {QStringLiteral("Text2(3)"), QStringLiteral("2")},
                                                         // a pair with worksheet row 0 is off
                                                         {QStringLiteral("Text1(4)"), QStringLiteral("0")},
                                                         {QStringLiteral("Text1(5)"), QStringLiteral("1")},
                                                         {QStringLiteral("Text2(4)"), QStringLiteral("0")},
                                                         {QStringLiteral("Text2(5)"), QStringLiteral("3")},
                                                         {QStringLiteral("Text1(28)"), QStringLiteral("6")},
                                                         {QStringLiteral("Text1(29)"), QStringLiteral("1")},
                                                         {QStringLiteral("Text2(29)"), QStringLiteral("5")},
                                                         {QStringLiteral("Text1(30)"), QStringLiteral("2")},
                                                         {QStringLiteral("Text2(30)"), QStringLiteral("6")},
                                                         {QStringLiteral("Text1(31)"), QStringLiteral("3")},
                                                         {QStringLiteral("Text2(31)"), QStringLiteral("7")},
                                                         {QStringLiteral("Text1(32)"), QStringLiteral("4")},
                                                         {QStringLiteral("Text2(32)"), QStringLiteral("8")},
                                                         // table column 0 is off in the dynamic block
                                                         {QStringLiteral("Text1(33)"), QStringLiteral("5")},
                                                         {QStringLiteral("Text2(33)"), QStringLiteral("0")}});
    const QByteArray templ = readRaw(QStringLiteral("designerA.xlsx"));
    testsesameA();
    tickAll(7);
    const QString ab12 = output(QStringLiteral("AB12.xlsx"));
    EXPECT_EQ(cellOf(ab12, 2, 2), text("AB12"));
    EXPECT_EQ(cellOf(ab12, 2, 4), text("QS-1008"));
    // Cell (1, 1) comes from the template, since no pair touches it.
    EXPECT_EQ(cellOf(ab12, 1, 1), text("设备测试报告"));
    EXPECT_EQ(cellOf(ab12, 6, 1), CellValue::fromNumber(1));
    EXPECT_EQ(cellOf(ab12, 6, 2), text("电源"));
    EXPECT_EQ(cellOf(ab12, 7, 3), text("不合格"));
    EXPECT_EQ(cellOf(ab12, 7, 4), text("3口无链路"));
    // AB12 fills only rows 6 and 7 from its two records, so row 8 is empty, while CD34's third
    // record reaches row 8.
    EXPECT_TRUE(cellOf(ab12, 8, 1).isEmpty());
    // Sheet column 5 maps to table column 0, which is off.
    EXPECT_TRUE(cellOf(ab12, 6, 5).isEmpty());
    EXPECT_EQ(cellOf(output(QStringLiteral("CD34.xlsx")), 8, 4), text("超过45度"));
    EXPECT_EQ(readRaw(QStringLiteral("designerA.xlsx")), templ);
}

TEST_F(DesignerFillsTest, ATableRowPastTheKeysRecordsReadsEmpty)
{
    // Table row 2, column 6 to cell (3, 3): ab12 has two records, cd34 three.
    writeDesignerLine(QStringLiteral("automation.bin"), {{QStringLiteral("Text1(0)"), QStringLiteral("3")},
                                                         {QStringLiteral("Text1(1)"), QStringLiteral("3")},
                                                         {QStringLiteral("Text2(0)"), QStringLiteral("2")},
                                                         {QStringLiteral("Text2(1)"), QStringLiteral("6")}});
    testsesameA();
    tickAll(7);
    // The command's own split left cd34's first record in row 2.
    EXPECT_EQ(cellOf(output(QStringLiteral("AB12.xlsx")), 3, 3),
              cellOf(home(QStringLiteral("designerA.xlsx")), 3, 3));
    EXPECT_EQ(cellOf(output(QStringLiteral("CD34.xlsx")), 3, 3), text("温升"));
}

TEST_F(DesignerFillsTest, TomationFillsTheWorkbooksWhoseNamesHoldTheKeyUpToADollarName)
{
    // Every workbook gets its own text in A1, which a fill must keep.
    const QByteArray row = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>own</t></is></c></row>";
    // Of these four names, only AB12-report.xlsx ends up filled. ab-12.xlsx lacks the key as
    // written, and ab12$x.xlsx and ab12-z.xlsx are left alone.
    const QStringList names{QStringLiteral("AB12-report.xlsx"), QStringLiteral("ab-12.xlsx"),
                            QStringLiteral("ab12$x.xlsx"), QStringLiteral("ab12-z.xlsx")};
    std::map<QString, QByteArray> before;
    for (const QString &n : names) {
        writeBook(n, row);
        before[n] = bytes(folder(n));
    }
    tomation();
    // The picked file is not the one filled; the fill goes by the names in its folder.
    dialogs.expectOpenFile(folder(QStringLiteral("ab-12.xlsx")));
    tickAll(8);
    // The filled copy is saved in the output folder as OK- plus the workbook's name.
    EXPECT_EQ(outputs(), QStringList{QStringLiteral("OK-AB12-report.xlsx")});
    const QString filled = output(QStringLiteral("OK-AB12-report.xlsx"));
    // Table row 1, column 6 lands in cell (1, 3), while the workbook's own A1 stays.
    EXPECT_EQ(cellOf(filled, 1, 3), text("端口")); // table row 1, column 6
    EXPECT_EQ(cellOf(filled, 1, 1), text("own"));
    for (const QString &n : names)
        EXPECT_EQ(bytes(folder(n)), before[n]) << n.toStdString();
    // cd34 matched no workbook and is not counted; the folder is asked for again next time.
    EXPECT_TRUE(caption().endsWith(QStringLiteral(" ERROR !"))) << caption().toStdString();
    EXPECT_EQ(st.folderlocked, 0);
}

TEST_F(DesignerFillsTest, TomationPassesOverWhatIsNoWorkbookAndNamesItOnce)
{
    // A text file whose name holds the key, a text file under an .xlsx name, and a real but empty
    // workbook.
    writeRaw(folder(QStringLiteral("ab12 notes.txt")), "notes");
    writeRaw(folder(QStringLiteral("ab12-a.xlsx")), "a text under a workbook's name");
    writeBook(QStringLiteral("ab12-b.xlsx"), "");
    // The open error comes from Workbook::open itself, so the expected message matches it word for
    // word.
    const std::optional<QString> why = Workbook::open(folder(QStringLiteral("ab12-a.xlsx"))).error;
    ASSERT_TRUE(why);
    tomation();
    dialogs.expectOpenFile(folder(QStringLiteral("ab12-b.xlsx")));
    // The notes pass over by their name; the false workbook is named once.
    dialogs.expectMessage(
        QStringLiteral(" 请注意：\r\n有 1 个文件不是能打开的工作簿，已跳过。第一个：ab12-a.xlsx\r\n") + *why,
        ConsoleTitle);
    tickAll(8);
    EXPECT_EQ(outputs(), QStringList{QStringLiteral("OK-ab12-b.xlsx")});
    // allAnswered confirms that the skip message came once and no queued prompt was left over.
    EXPECT_TRUE(dialogs.allAnswered());
}

TEST_F(DesignerFillsTest, WithoutTableRowsAMatchingWorkbookIsNeitherFilledNorSaved)
{
    writeBook(QStringLiteral("AB12.xlsx"), "");
    const QByteArray before = bytes(folder(QStringLiteral("AB12.xlsx")));
    setBoxes({{QStringLiteral("Text1(0)"), QStringLiteral("1")},
              {QStringLiteral("Text1(1)"), QStringLiteral("1")},
              {QStringLiteral("Text2(0)"), QStringLiteral("0")},
              {QStringLiteral("Text2(1)"), QStringLiteral("1")}});
    // st is set up as a running batch would leave it: key ab12 at cursor 0, designrows 0 and the
    // folder locked at -1.
    st.tr = QStringLiteral("d:\\Atovaq output\\");
    st.statlist.set(0, QStringLiteral("ab12"));
    st.batchcursor = 0;
    st.designrows = 0;
    st.folderlocked = -1;
    st.batchfolder = folder();
    OfficeSpreadsheets spreadsheets(dialogs);
    // With designrows 0 there are no table rows, so the call answers NotWritten and saves nothing.
    EXPECT_EQ(excelbijiaopt(st, dialogs, spreadsheets), KeyOutcome::NotWritten);
    EXPECT_TRUE(outputs().isEmpty());
    EXPECT_EQ(bytes(folder(QStringLiteral("AB12.xlsx"))), before);
}

TEST_F(DesignerFillsTest, SesameOpenFillsTheWorkbooksOfTheKeyInHandOnce)
{
    // One pair that puts table row 0, column 3 into cell (1, 2).
    writeDesignerLine(QStringLiteral("automation2.bin"), {{QStringLiteral("Text1(0)"), QStringLiteral("1")},
                                                          {QStringLiteral("Text1(1)"), QStringLiteral("2")},
                                                          {QStringLiteral("Text2(0)"), QStringLiteral("0")},
                                                          {QStringLiteral("Text2(1)"), QStringLiteral("3")}});
    writeBook(QStringLiteral("AB12-report.xlsx"), "");
    writeBook(QStringLiteral("CD34.xlsx"), "");
    // The key in hand of a running batch.
    st.statlist.set(0, QStringLiteral("ab12"));
    st.statlist.set(1, QStringLiteral("cd34"));
    st.statlistcount = 2;
    st.batchcursor = 0;
    st.batchitem = 1;
    // An Sesame Open does its work inside the command, with no timer tick.
    command(QStringLiteral("An Sesame Open"), [this] {
        dialogs.expectMessage(
            QStringLiteral("An Sesame Open 可以读取保存在") + programFolder() +
                QStringLiteral("\\automation2.bin的参数信息，通过依次打开多个或者单个excel文件，批量更新！"),
            ConsoleTitle);
        // CD34.xlsx is picked, yet only the workbook holding the key in hand, ab12, is filled.
        dialogs.expectOpenFile(folder(QStringLiteral("CD34.xlsx")));
    });
    EXPECT_EQ(outputs(), QStringList{QStringLiteral("OK-AB12-report.xlsx")});
    EXPECT_EQ(cellOf(output(QStringLiteral("OK-AB12-report.xlsx")), 1, 2), text("华南仓储中心"));
    // One workbook filled raises batchitem from 1 to 2 and the caption ends in 1. The cursor stays
    // at 0 and the folder stays locked at -1.
    EXPECT_EQ(st.batchitem, 2);
    EXPECT_TRUE(caption().endsWith(QStringLiteral("   →   1"))) << caption().toStdString();
    EXPECT_EQ(st.batchcursor, 0);
    EXPECT_EQ(st.folderlocked, -1);
}

class ExcelfileTest : public DesignerFillsTest {
protected:
    void SetUp() override
    {
        DesignerFillsTest::SetUp();
        load({QStringLiteral("ab12\tvalue\trec"), QStringLiteral("ef56\tother\trec")});
        // Text3 is set to "rec", the third field of both records; ab12 and ef56 are the keys to be
        // found.
        designer(st).text3().setText(QStringLiteral("rec"));
        // Text1(0) at -1 and Text1(1) at 1 set where the key is looked for in each workbook: no
        // fixed row, column 1. Text1(3) and Text2(3) at 2 put the record's field 2 into column 2
        // of the key's row.
        boxes = {{QStringLiteral("Text4"), QStringLiteral("10\r\n")},
                 {QStringLiteral("Text1(0)"), QStringLiteral("-1")},
                 {QStringLiteral("Text1(1)"), QStringLiteral("1")},
                 {QStringLiteral("Text2(1)"), QStringLiteral("1")},
                 {QStringLiteral("Text1(3)"), QStringLiteral("2")},
                 {QStringLiteral("Text2(3)"), QStringLiteral("2")}};
        // book1 holds ab12 in A3 and an unknown zz in A5. book2 holds only a number, so ef56 is
        // not found in either book.
        writeBook(QStringLiteral("book1.xlsx"),
                  "<row r=\"3\"><c r=\"A3\" t=\"inlineStr\"><is><t>ab12</t></is></c></row>"
                  "<row r=\"5\"><c r=\"A5\" t=\"inlineStr\"><is><t>zz</t></is></c></row>");
        writeBook(QStringLiteral("book2.xlsx"), "<row r=\"1\"><c r=\"A1\"><v>7</v></c></row>");
        // Kept to show that the fill leaves book1 itself unchanged.
        book1 = bytes(folder(QStringLiteral("book1.xlsx")));
    }
    void excelfile()
    {
        setBoxes(boxes);
        command(QStringLiteral("An Excelfile"), [this] { dialogs.expectMessage(Information, ConsoleTitle); });
        ASSERT_TRUE(timerOn(9));
    }

    std::map<QString, QString> boxes;
    QByteArray book1;
    static inline const QString Information = QStringLiteral(
        "它可以通过打开多个excel文档｛如：每个学生的成绩单，每人一张表格｝，通过打开提取EXCELB表（行，列）"
        "｛如：学号｝；然后在SUF表｛如：学校考试总表｝中查询到该数据行，｛如：该学号对应的考试成绩｝,"
        "然后将各科成绩转移到EXCEL（其他行，其他列）中。注意：其中报表设计器左下角的“1”框中的数值为EXCEL "
        "表中最大的行数值，当设置为 1 时，代表每个EXCEL表中有且仅有1个元素与SUF表互动，左上角为筛选数据。");
};

TEST_F(ExcelfileTest, RecordsAreWrittenWhereTheirKeyStandsAndTheMissingOnesAreCounted)
{
    excelfile();
    dialogs.expectOpenFile(folder(QStringLiteral("book1.xlsx")));
    // ef56 is found in no workbook, so the closing message counts 1 missing.
    dialogs.expectMessage(QStringLiteral("填词完毕，还差1请收好，再见！"), ConsoleTitle);
    tick(9);
    EXPECT_FALSE(timerOn(9));
    EXPECT_EQ(st.batchitem, 1);
    // Every workbook of the folder is saved with an A prefix, even book2, where nothing matched.
    EXPECT_EQ(outputs(), (QStringList{QStringLiteral("Abook1.xlsx"), QStringLiteral("Abook2.xlsx")}));
    const QString filled = output(QStringLiteral("Abook1.xlsx"));
    EXPECT_EQ(cellOf(filled, 3, 2), text("VALUE"));
    EXPECT_EQ(cellOf(filled, 3, 1), text("AB12")); // the key pair writes the key back, upper-cased
    // zz matches no record, so row 5 gets nothing.
    EXPECT_TRUE(cellOf(filled, 5, 2).isEmpty());
    // One record written out of two gives Complete1 with ERROR.
    EXPECT_EQ(caption(), st.forexel + QStringLiteral("    Complete1 14:02:11→： ERROR !"));
    EXPECT_EQ(bytes(folder(QStringLiteral("book1.xlsx"))), book1);
    // The folder stays chosen: the next run walks it without asking.
    EXPECT_EQ(st.folderlocked, -1);
}

TEST_F(ExcelfileTest, APassThatWritesEveryRecordSaysOk)
{
    // book2 now holds EF56, which matches ef56 despite the case, so both records get written.
    writeBook(QStringLiteral("book2.xlsx"),
              "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>EF56</t></is></c></row>");
    excelfile();
    dialogs.expectOpenFile(folder(QStringLiteral("book2.xlsx")));
    tick(9);
    EXPECT_EQ(caption(), st.forexel + QStringLiteral("    Complete2 14:02:11→： OK !"));
    EXPECT_EQ(cellOf(output(QStringLiteral("Abook2.xlsx")), 2, 2), text("OTHER"));
    // Here a second tick is needed to stop the timer and set the folder back to 0. The ERROR run
    // stopped after its first tick and kept the folder locked.
    tick(9);
    EXPECT_FALSE(timerOn(9));
    EXPECT_EQ(st.folderlocked, 0);
}

TEST_F(ExcelfileTest, AFixedKeyRowWritesARecordOnce)
{
    // Row 3 is where book1 holds ab12, so the key is looked for in that row only.
    boxes[QStringLiteral("Text1(0)")] = QStringLiteral("3");
    excelfile();
    dialogs.expectOpenFile(folder(QStringLiteral("book1.xlsx")));
    dialogs.expectMessage(QStringLiteral("填词完毕，还差1请收好，再见！"), ConsoleTitle);
    tick(9);
    EXPECT_EQ(st.batchitem, 1);
    EXPECT_EQ(cellOf(output(QStringLiteral("Abook1.xlsx")), 3, 2), text("VALUE"));
}

TEST_F(ExcelfileTest, ABadBoxOrACancelledDialogWritesNothingAndEndsTheRun)
{
    // Each bad value gets its own message naming the box, and the run stops on the first tick with
    // the folder set back to 0.
    const std::pair<QString, QString> bad[] = {
        {QStringLiteral("Text1(1)"),
         QStringLiteral("报表设计器的静态第1行左起第2个框（EXCELB表的列）中不是数字：“x”。")},
        {QStringLiteral("Text1(0)"),
         QStringLiteral("报表设计器的静态第1行左起第1个框（EXCELB表的行）为 0，不能小于 1。")},
    };
    for (const auto &[box, message] : bad) {
        // Text1(1) gets a value that is not a number, and Text1(0) gets a row of 0.
        boxes[box] = box == u"Text1(1)" ? QStringLiteral("x") : QStringLiteral("0");
        excelfile();
        dialogs.expectMessage(message, ConsoleTitle);
        tick(9);
        EXPECT_FALSE(timerOn(9));
        EXPECT_EQ(st.folderlocked, 0);
        // Both boxes are set back before the next case, so each case fails on its own box alone.
        boxes[box] = QStringLiteral("1");
        boxes[QStringLiteral("Text1(0)")] = QStringLiteral("-1");
    }
    excelfile();
    // Cancelling the file dialog ends the run with nothing written.
    dialogs.expectOpenFile(QString());
    tick(9);
    EXPECT_FALSE(timerOn(9));
    EXPECT_EQ(st.folderlocked, 0);
    EXPECT_TRUE(outputs().isEmpty());
}

} // namespace
