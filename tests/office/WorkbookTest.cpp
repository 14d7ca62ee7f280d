/*
 * Exercises Workbook on xlsx files end to end. Each test zips fixture parts into the test's
 * program folder, opens them, reads or writes cells and saves. It then either compares the zip's
 * parts byte for byte or reopens the file and reads the cells back. Edits are checked for what
 * they keep as much as for what they write: untouched parts, styles, merges, formulas and the
 * source file. Failures are checked for naming the file and the reason, and for leaving every file
 * as it was.
 */
#include "office/Workbook.h"
#include "office/XlsxFixture.h"
#include "support/ProgramFolderTest.h"

#include <QDir>
#include <QFile>
#include <QProcess>

using namespace tovaq;
using test::Parts;

namespace {

class WorkbookTest : public test::ProgramFolderTest {
protected:
    // Zips the parts into the program folder under name and returns the full path; the defaults
    // give the two-sheet template as t.xlsx.
    QString writeTemplate(const QString &name = QStringLiteral("t.xlsx"),
                          const Parts &parts = test::templateParts())
    {
        writeRaw(name, test::zipOf(parts));
        return home(name);
    }
    // A failed open records a nonfatal failure with its message and returns a null book, so each
    // caller follows with ASSERT_TRUE.
    static std::unique_ptr<Workbook> openOk(const QString &path)
    {
        Workbook::Opened opened = Workbook::open(path);
        EXPECT_FALSE(opened.error) << opened.error.value_or(QString()).toStdString();
        return std::move(opened.book);
    }
};

TEST_F(WorkbookTest, ReadsSheetsAndEveryKindOfCell)
{
    auto book = openOk(writeTemplate());
    ASSERT_TRUE(book);
    // Sheets are numbered from 1, so with two sheets both 0 and 3 give null.
    ASSERT_EQ(book->worksheetCount(), 2);
    EXPECT_EQ(book->worksheet(0), nullptr);
    EXPECT_EQ(book->worksheet(3), nullptr);
    Worksheet &s = book->firstWorksheet();
    EXPECT_EQ(s.name(), QStringLiteral("Stats"));
    EXPECT_EQ(s.cell(1, 1), CellValue::fromText(QStringLiteral("Title")));
    EXPECT_EQ(s.cell(1, 2), CellValue::fromText(QStringLiteral("Header")));
    EXPECT_EQ(s.cell(1, 3), CellValue::fromNumber(84)); // a formula's cached value
    EXPECT_EQ(s.cell(2, 1), CellValue::fromText(QStringLiteral("inline")));
    EXPECT_EQ(s.cell(2, 2).toText(), QStringLiteral("42"));
    EXPECT_EQ(s.cell(2, 3).kind, CellValue::Empty); // formatted, no value
    EXPECT_EQ(s.cell(3, 1), CellValue::fromText(QStringLiteral("Rich text")));
    // A cell beyond any written row or column reads as empty rather than failing.
    EXPECT_TRUE(s.cell(99, 9).isEmpty());
    Worksheet &second = *book->worksheet(2);
    EXPECT_EQ(second.name(), QStringLiteral("Second"));
    EXPECT_EQ(second.cell(1, 2), CellValue::fromText(QStringLiteral("xy")));
    // A boolean cell reads back as the text True.
    EXPECT_EQ(second.cell(1, 3).toText(), QStringLiteral("True"));
    EXPECT_EQ(second.cell(1, 4), CellValue::fromError(QStringLiteral("#N/A")));
}

TEST_F(WorkbookTest, SaveAsWritesOnlyTheChangedPartsAndKeepsTheRest)
{
    const QString source = writeTemplate();
    const QByteArray before = readRaw(source);
    auto book = openOk(source);
    ASSERT_TRUE(book);
    Worksheet &s = book->firstWorksheet();
    s.setText(1, 1, QStringLiteral("新标题")); // styled, merged
    s.setText(5, 2, QStringLiteral("Z1"));
    s.setText(5, 3, QStringLiteral("17"));
    s.setNumber(6, 3, 2.5);
    // Leading and trailing spaces must survive the round trip unchanged.
    s.setText(7, 1, QStringLiteral(" padded "));
    // A control character and a literal shaped like the format's _xHHHH_ escape must both come
    // back as typed, as the reopen checks.
    s.setText(8, 1,
              QStringLiteral("a\x01"
                             "b_x0041_c"));
    ASSERT_TRUE(book->changed());
    ASSERT_FALSE(book->saveAs(home(QStringLiteral("out.xlsx"))));
    // A successful saveAs clears the changed flag and makes the new file the book's path, while
    // the source file keeps its bytes.
    EXPECT_FALSE(book->changed());
    EXPECT_EQ(book->path(), home(QStringLiteral("out.xlsx")));
    EXPECT_EQ(readRaw(source), before);

    const Parts in = test::templateParts();
    const Parts out = test::partsOf(readRaw(QStringLiteral("out.xlsx")));
    // Parts the edits did not touch are copied byte for byte.
    for (const char *kept : {"xl/worksheets/sheet2.xml", "xl/styles.xml", "xl/sharedStrings.xml",
                             "xl/media/image1.png", "_rels/.rels"})
        EXPECT_EQ(out.at(QString::fromLatin1(kept)), in.at(QString::fromLatin1(kept))) << kept;
    // The calculation chain goes, together with its content type and relationship, and calcPr asks
    // for a full recalculation on load, so whatever opens the file computes the formulas again.
    EXPECT_EQ(out.count(QStringLiteral("xl/calcChain.xml")), 0u);
    EXPECT_FALSE(out.at(QStringLiteral("[Content_Types].xml")).contains("calcChain"));
    EXPECT_FALSE(out.at(QStringLiteral("xl/_rels/workbook.xml.rels")).contains("calcChain"));
    EXPECT_TRUE(
        out.at(QStringLiteral("xl/workbook.xml")).contains("<calcPr calcId=\"191029\" fullCalcOnLoad=\"1\""));
    const QByteArray sheet = out.at(QStringLiteral("xl/worksheets/sheet1.xml"));
    // A1 keeps its style index 1 while becoming an inline string, and its merge and C1's formula
    // stay.
    EXPECT_TRUE(sheet.contains("<c r=\"A1\" s=\"1\" t=\"inlineStr\">"));
    EXPECT_TRUE(sheet.contains("<mergeCell ref=\"A1:B1\"/>"));
    EXPECT_TRUE(sheet.contains("<f>B2*2</f>"));
    // The dimension grows to cover the writes: row 8 is the lowest written, and column C, from
    // rows 5 and 6, is the rightmost, giving A1:C8.
    EXPECT_TRUE(sheet.contains("<dimension ref=\"A1:C8\"/>"));

    auto again = openOk(home(QStringLiteral("out.xlsx")));
    ASSERT_TRUE(again);
    Worksheet &r = again->firstWorksheet();
    EXPECT_EQ(r.cell(1, 1), CellValue::fromText(QStringLiteral("新标题")));
    EXPECT_EQ(r.cell(5, 2), CellValue::fromText(QStringLiteral("Z1")));
    EXPECT_EQ(r.cell(5, 3), CellValue::fromNumber(17));
    EXPECT_EQ(r.cell(6, 3), CellValue::fromNumber(2.5));
    EXPECT_EQ(r.cell(7, 1), CellValue::fromText(QStringLiteral(" padded ")));
    EXPECT_EQ(r.cell(8, 1), CellValue::fromText(QStringLiteral("a\x01"
                                                               "b_x0041_c")));
    // The formula's cached value is still read after the save.
    EXPECT_EQ(r.cell(1, 3), CellValue::fromNumber(84));
}

// A written text becomes a number only when the number prints as that very
// text, so part numbers, serials and phone numbers keep every character.
TEST_F(WorkbookTest, AWrittenTextIsANumberOnlyWhenTheNumberKeepsItsText)
{
    auto book = openOk(writeTemplate());
    ASSERT_TRUE(book);
    Worksheet &s = book->firstWorksheet();
    struct Case {
        int row, column;
        const char *typed;
        CellValue expected;
    };
    const auto text = [](const char *t) { return CellValue::fromText(QString::fromUtf8(t)); };
    // Each typed text is checked by printing its number back. 1.50 prints as 1.5 and 1E3 as 1000,
    // so both stay text, while 13800138000 prints as itself and becomes a number.
    // 12345678901234567 lies past the integers a double holds exactly and rounds to a neighbour,
    // so it stays text too.
    const Case cases[] = {
        {10, 1, "007", text("007")},
        {10, 2, "00123", text("00123")},
        {10, 3, "0042", text("0042")},
        {10, 4, "13800138000", CellValue::fromNumber(13800138000.0)},
        {10, 6, "12345", CellValue::fromNumber(12345)},
        {10, 7, "1.50", text("1.50")},
        {10, 8, "1E3", text("1E3")},
        {10, 9, "0", CellValue::fromNumber(0)},
        {10, 10, "-5", CellValue::fromNumber(-5)},
        {10, 11, "3.14", CellValue::fromNumber(3.14)},
        {10, 12, "12345678901234567", text("12345678901234567")},
        {11, 1, " 7 ", text(" 7 ")},
        {11, 2, "+5", text("+5")},
        {11, 3, "12a", text("12a")},
        {2, 3, "12", text("12")},      // cell formatted as Text
        {12, 5, "12", text("12")},     // column formatted as Text
    };
    for (const Case &c : cases)
        s.setText(c.row, c.column, QString::fromUtf8(c.typed));
    // save writes back to the file the book was opened from, which the reopen then reads.
    ASSERT_FALSE(book->save());
    auto again = openOk(book->path());
    ASSERT_TRUE(again);
    for (const Case &c : cases)
        EXPECT_EQ(again->firstWorksheet().cell(c.row, c.column), c.expected) << c.typed;
    const QByteArray sheet =
        test::partsOf(readRaw(book->path())).at(QStringLiteral("xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(sheet.contains("<c r=\"E12\" s=\"2\" t=\"inlineStr\">")); // takes its column's format
}

TEST_F(WorkbookTest, EmptyingACellKeepsItsFormatAndDropsItsFormula)
{
    auto book = openOk(writeTemplate());
    ASSERT_TRUE(book);
    Worksheet &s = book->firstWorksheet();
    // A1 is styled, so clearing it keeps an empty cell with its style. C1 held the sheet's only
    // formula, and writing an empty text drops it. B2 is dropped entirely, as the check for r="B2"
    // shows.
    s.clear(1, 1);
    s.setText(1, 3, QString());
    s.clear(2, 2);
    // Clearing a cell that does not exist must not fail the save.
    s.clear(40, 4); // nothing there
    ASSERT_FALSE(book->save());
    const QByteArray sheet =
        test::partsOf(readRaw(book->path())).at(QStringLiteral("xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(sheet.contains("<c r=\"A1\" s=\"1\"/>"));
    EXPECT_FALSE(sheet.contains("<f>"));
    EXPECT_FALSE(sheet.contains("r=\"B2\""));
    auto again = openOk(book->path());
    ASSERT_TRUE(again);
    for (int column : {1, 3})
        EXPECT_EQ(again->firstWorksheet().cell(1, column).kind, CellValue::Empty);

    // A cell of the default format in a formatted column or row keeps that
    // format when emptied, rather than taking the column's or row's.
    Parts parts = test::oneSheetParts(QByteArray());
    // Column E has style 2, and row 3 has style 1 with customFormat, while the cells E2 and A3
    // themselves carry no style attribute.
    parts[QStringLiteral("xl/worksheets/sheet1.xml")] = test::worksheetXml(
        "<cols><col min=\"5\" max=\"5\" style=\"2\"/></cols><sheetData>"
        "<row r=\"2\"><c r=\"E2\"><v>5</v></c></row>"
        "<row r=\"3\" s=\"1\" customFormat=\"1\"><c r=\"A3\"><v>6</v></c></row></sheetData>");
    auto plain = openOk(writeTemplate(QStringLiteral("plain.xlsx"), parts));
    ASSERT_TRUE(plain);
    plain->firstWorksheet().clear(2, 5);
    plain->firstWorksheet().setText(3, 1, QString());
    ASSERT_FALSE(plain->save());
    const QByteArray cleared =
        test::partsOf(readRaw(plain->path())).at(QStringLiteral("xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(cleared.contains("<row r=\"2\"><c r=\"E2\"/></row>")) << cleared.toStdString();
    EXPECT_TRUE(cleared.contains("<c r=\"A3\"/></row>")) << cleared.toStdString();
}

TEST_F(WorkbookTest, CellsWrittenInAnyOrderLandInRowAndColumnOrder)
{
    // Rows and cells without references follow the ones before them.
    const QString path = writeTemplate(QStringLiteral("t.xlsx"),
                                       test::oneSheetParts("<row><c><v>1</v></c><c><v>2</v></c></row>"
                                                           "<row r=\"4\"><c r=\"B4\"><v>4</v></c></row>"));
    auto book = openOk(path);
    ASSERT_TRUE(book);
    Worksheet &s = book->firstWorksheet();
    // The unreferenced row is row 1, and its second unreferenced cell is B1, holding 2.
    EXPECT_EQ(s.cell(1, 2), CellValue::fromNumber(2));
    s.setNumber(4, 1, 41);
    s.setNumber(2, 3, 23);
    s.setNumber(1, 27, 127);
    s.setNumber(9, 1, 91);
    s.setNumber(4, 3, 43);
    ASSERT_FALSE(book->save());
    const QByteArray sheet = test::partsOf(readRaw(path)).at(QStringLiteral("xl/worksheets/sheet1.xml"));
    // Row order comes first and then column order, so AA1, column 27, lands after B1 but before
    // C2.
    const QList<QByteArray> refs = {"\"A1\"", "\"B1\"", "\"AA1\"", "\"C2\"",
                                    "\"A4\"", "\"B4\"", "\"C4\"",  "\"A9\""};
    qsizetype at = 0;
    for (const QByteArray &ref : refs) {
        // Each reference must be found after the previous one. Since at only moves forward, a miss
        // (-1) or an earlier hit fails.
        const qsizetype next = sheet.indexOf("r=" + ref, at);
        EXPECT_GT(next, at) << ref.toStdString();
        at = std::max(at, next);
    }
    auto again = openOk(path);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->firstWorksheet().cell(1, 27), CellValue::fromNumber(127));
    // B4 came from the file and survives the rewrite of its row around it.
    EXPECT_EQ(again->firstWorksheet().cell(4, 2), CellValue::fromNumber(4));
}

TEST_F(WorkbookTest, OverwritingASharedFormulasDefinitionKeepsTheOtherFormulas)
{
    // C5 defines a shared formula over C5:C7 with id 0, and C6 and C7 only refer to it.
    const QString path = writeTemplate(
        QStringLiteral("t.xlsx"),
        test::oneSheetParts(
            "<row r=\"5\"><c r=\"C5\"><f t=\"shared\" ref=\"C5:C7\" si=\"0\">A5*$B$1</f><v>1</v></c></row>"
            "<row r=\"6\"><c r=\"C6\"><f t=\"shared\" si=\"0\"/><v>2</v></c></row>"
            "<row r=\"7\"><c r=\"C7\"><f t=\"shared\" si=\"0\"/><v>3</v></c></row>"));
    auto book = openOk(path);
    ASSERT_TRUE(book);
    book->firstWorksheet().setText(5, 3, QStringLiteral("fixed"));
    ASSERT_FALSE(book->save());
    const QByteArray sheet = test::partsOf(readRaw(path)).at(QStringLiteral("xl/worksheets/sheet1.xml"));
    // Once C5 is overwritten, C6 and C7 get the formula written out in full. Its relative A5 moves
    // down by their row offsets of 1 and 2, to A6 and A7, while $B$1 stays fixed and their cached
    // values stay.
    EXPECT_TRUE(sheet.contains("<c r=\"C6\"><f>A6*$B$1</f><v>2</v></c>")) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains("<c r=\"C7\"><f>A7*$B$1</f><v>3</v></c>")) << sheet.toStdString();
    EXPECT_FALSE(sheet.contains("shared"));
}

TEST_F(WorkbookTest, CloseSavesOnlyWhenAskedAndWhenSomethingChanged)
{
    const QString path = writeTemplate();
    const QByteArray before = readRaw(path);
    {
        auto book = openOk(path);
        ASSERT_TRUE(book);
        // Only reading a cell leaves the book unchanged, so close(true) writes nothing.
        book->firstWorksheet().cell(1, 1);
        EXPECT_FALSE(book->close(true));
        EXPECT_EQ(readRaw(path), before);
    }
    {
        auto book = openOk(path);
        ASSERT_TRUE(book);
        book->firstWorksheet().setText(1, 1, QStringLiteral("x"));
        // close(false) drops the change.
        EXPECT_FALSE(book->close(false));
        EXPECT_EQ(readRaw(path), before);
    }
    // The life cycle of a dated copy: SaveAs, then close saving changes;
    // the template keeps its content and later writes go to the copy.
    auto book = openOk(path);
    ASSERT_TRUE(book);
    // The copy of an unchanged book equals the template byte for byte, and the book now points at
    // the copy, so close(true) below writes the later text there.
    ASSERT_FALSE(book->saveAs(home(QStringLiteral("copy.xlsx"))));
    EXPECT_EQ(readRaw(QStringLiteral("copy.xlsx")), before);
    book->firstWorksheet().setText(20, 1, QStringLiteral("later"));
    EXPECT_FALSE(book->close(true));
    EXPECT_EQ(readRaw(path), before);
    auto copy = openOk(home(QStringLiteral("copy.xlsx")));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->firstWorksheet().cell(20, 1), CellValue::fromText(QStringLiteral("later")));
}

TEST_F(WorkbookTest, FullRecalculationIsAddedWhereTheWorkbookHasNoCalculationSettings)
{
    Parts parts = test::templateParts();
    QByteArray &workbook = parts[QStringLiteral("xl/workbook.xml")];
    // Swapping calcPr for an empty extLst leaves the workbook without calculation settings.
    workbook.replace("<calcPr calcId=\"191029\"/>", "<extLst/>");
    const QString path = writeTemplate(QStringLiteral("t.xlsx"), parts);
    auto book = openOk(path);
    ASSERT_TRUE(book);
    book->firstWorksheet().setNumber(1, 1, 1);
    ASSERT_FALSE(book->save());
    // A calcPr with only fullCalcOnLoad is inserted after sheets and before extLst.
    EXPECT_TRUE(test::partsOf(readRaw(path))
                    .at(QStringLiteral("xl/workbook.xml"))
                    .contains("</sheets><calcPr fullCalcOnLoad=\"1\"/><extLst/>"));
}

TEST_F(WorkbookTest, ABrokenWorkbookIsReportedByNameAndLeftAlone)
{
    const QByteArray good = test::zipOf(test::templateParts());
    Parts noSheet = test::templateParts();
    noSheet.erase(QStringLiteral("xl/worksheets/sheet2.xml"));
    Parts badSheet = test::templateParts();
    badSheet[QStringLiteral("xl/worksheets/sheet1.xml")] = "<worksheet><sheetData><row r=\"1\">";
    struct Case {
        const char *name;
        QByteArray bytes;
        const char *reason;
    };
    // A half zip and plain text are damaged files, while a missing sheet part and an unclosed
    // sheet name the sheet that cannot be read. Each error must name the path and the reason, and
    // each file must keep its bytes.
    const Case cases[] = {
        {"truncated.xlsx", good.left(good.size() / 2), "文件已损坏"},
        {"nosheet.xlsx", test::zipOf(noSheet), "工作表“Second”无法读取"},
        {"badsheet.xlsx", test::zipOf(badSheet), "工作表“Stats”无法读取"},
        {"text.xlsx", "just text", "文件已损坏"},
    };
    for (const Case &c : cases) {
        const QString name = QString::fromLatin1(c.name);
        writeRaw(name, c.bytes);
        const Workbook::Opened opened = Workbook::open(home(name));
        EXPECT_FALSE(opened.book) << c.name;
        ASSERT_TRUE(opened.error) << c.name;
        EXPECT_TRUE(opened.error->contains(home(name))) << opened.error->toStdString();
        EXPECT_TRUE(opened.error->contains(QString::fromUtf8(c.reason))) << opened.error->toStdString();
        EXPECT_EQ(readRaw(name), c.bytes) << c.name;
    }
    const Workbook::Opened missing = Workbook::open(home(QStringLiteral("missing.xlsx")));
    ASSERT_TRUE(missing.error);
    EXPECT_EQ(*missing.error,
              QStringLiteral("无法打开工作簿 %1：文件不存在。").arg(home(QStringLiteral("missing.xlsx"))));
    // Opening a missing file must not create it.
    EXPECT_FALSE(exists(QStringLiteral("missing.xlsx")));
}

TEST_F(WorkbookTest, AFailedSaveIsReportedAndChangesNoFile)
{
    const QString path = writeTemplate();
    const QByteArray before = readRaw(path);
    auto book = openOk(path);
    ASSERT_TRUE(book);
    book->firstWorksheet().setText(5, 1, QStringLiteral("x"));
    // The folder does not exist, so the saveAs fails; the book stays changed and keeps its old
    // path.
    const QString target = home(QStringLiteral("no such folder/out.xlsx"));
    const Failure failed = book->saveAs(target);
    ASSERT_TRUE(failed);
    EXPECT_TRUE(failed->startsWith(QStringLiteral("无法保存工作簿 ") + target)) << failed->toStdString();
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_TRUE(book->changed());
    EXPECT_EQ(book->path(), path);

    // A name longer than the file system allows says so.
    const QString tooLong = home(QString(300, u'号') + QStringLiteral(".xlsx"));
    EXPECT_EQ(book->saveAs(tooLong),
              QStringLiteral("无法保存工作簿 %1：文件无法写入（名称太长，超过了文件系统允许的长度）。").arg(tooLong));

    // A cell past the sheet's edge refuses the save, naming the cell.
    book->firstWorksheet().setText(0, 1, QStringLiteral("y"));
    // Row 0 lies outside the sheet, so close(true) refuses, naming row 0 column 1, and the
    // template keeps its bytes.
    const Failure refused = book->close(true);
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->contains(QStringLiteral("第 0 行第 1 列"))) << refused->toStdString();
    EXPECT_EQ(readRaw(path), before);
}

// Carriage returns, written or already in the sheet, survive a save and
// the next open (an XML reader turns a raw CR LF into LF).
TEST_F(WorkbookTest, CarriageReturnsSurviveSavingAndReopening)
{
    // A1 holds CR LF as character references, so the XML reader keeps the CR.
    const QString path = writeTemplate(QStringLiteral("t.xlsx"),
                                       test::oneSheetParts("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>"
                                                           "x&#13;&#10;y</t></is></c></row>"));
    // The second round saves a file the program itself wrote, carrying the first round's CRs
    // through a second save.
    for (int round = 0; round < 2; ++round) {
        auto book = openOk(path);
        ASSERT_TRUE(book);
        book->firstWorksheet().setText(2 + round, 1, QStringLiteral("a\r\nb\rc"));
        ASSERT_FALSE(book->close(true));
    }
    auto again = openOk(path);
    ASSERT_TRUE(again);
    Worksheet &s = again->firstWorksheet();
    EXPECT_EQ(s.cell(1, 1), CellValue::fromText(QStringLiteral("x\r\ny")));
    for (int row : {2, 3})
        EXPECT_EQ(s.cell(row, 1), CellValue::fromText(QStringLiteral("a\r\nb\rc"))) << row;
}

// An independent reader sees what the program wrote.
TEST_F(WorkbookTest, AWrittenWorkbookOpensInOpenpyxl)
{
    // The test is skipped where Python cannot import openpyxl.
    const QString python = QStringLiteral("/usr/bin/python3");
    if (QProcess::execute(python, {QStringLiteral("-c"), QStringLiteral("import openpyxl")}) != 0)
        GTEST_SKIP() << "python3-openpyxl is not installed";
    auto book = openOk(writeTemplate());
    ASSERT_TRUE(book);
    Worksheet &s = book->firstWorksheet();
    s.setText(5, 1, QStringLiteral("Z1型号"));
    s.setText(5, 2, QStringLiteral("0042"));
    s.setText(5, 3, QStringLiteral("2.5"));
    s.setText(6, 1, QStringLiteral(" lead"));
    s.clear(2, 2);
    book->worksheet(2)->setNumber(3, 1, 7);
    ASSERT_FALSE(book->saveAs(home(QStringLiteral("out.xlsx"))));

    QProcess reader;
    // openpyxl without data_only gives formulas as text, so C1 reads as =B2*2. The list also
    // checks A1's bold font, the cleared B2 as null, the merge and column A's width.
    reader.start(python, {QStringLiteral("-c"), QStringLiteral(R"(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
a, b = wb.worksheets
print(json.dumps([wb.sheetnames, a['A1'].value, a['A1'].font.b, a['C1'].value, a['B2'].value,
                  a['A5'].value, a['B5'].value, a['C5'].value, a['A6'].value, b['A3'].value,
                  [str(r) for r in a.merged_cells.ranges], a.column_dimensions['A'].width]))
)"),
                          home(QStringLiteral("out.xlsx"))});
    // A minute covers Python's start and the import, and a reader that does not end fails here
    // rather than hanging.
    ASSERT_TRUE(reader.waitForFinished(60000));
    ASSERT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
    EXPECT_EQ(
        QString::fromUtf8(reader.readAllStandardOutput()).trimmed(),
        QStringLiteral(
            R"([["Stats", "Second"], "Title", true, "=B2*2", null, "Z1\u578b\u53f7", "0042", 2.5, " lead", 7, ["A1:B1"], 30.0])"));
}

} // namespace
