/*
 * Fills and saves workbooks through the Spreadsheets interface with one writer, fillAndSave, run
 * against two backends. RecordingSpreadsheets keeps its books in memory, logs each call and can be
 * told to fail an open or a save. OfficeSpreadsheets works on real xlsx files in the program
 * folder and prints into the print folder.
 */
#include "office/OfficeSpreadsheets.h"
#include "office/Workbook.h"
#include "office/XlsxFixture.h"
#include "support/ProgramFolderTest.h"
#include "support/RecordingSpreadsheets.h"

#include <QDir>

using namespace tovaq;

namespace {

// A writer as every report writer goes: fill the first sheet of a template
// with a key and save it under a new name.
bool fillAndSave(Spreadsheets &app, const QString &templ, const QString &result, const QString &key)
{
    // A failed open has already shown its message through the dialogs, so the writer only returns
    // false.
    const std::unique_ptr<SpreadsheetBook> book = app.open(templ);
    if (!book)
        return false;
    SpreadsheetSheet &sheet = book->firstSheet();
    sheet.setText(2, 1, key);
    // Copies the template's A1 into B2 of the same sheet.
    sheet.setValue(2, 2, sheet.cell(1, 1));
    const bool kept = book->saveAs(result);
    // The book is closed even when saveAs failed, so the log always ends with "close".
    book->close();
    return kept;
}

using SpreadsheetsTest = test::ProgramFolderTest;

TEST_F(SpreadsheetsTest, TheStandInRecordsAWritersLifeCycleAndKeepsTheTemplate)
{
    RecordingSpreadsheets app(dialogs);
    // The template has two sheets, yet only sheet 1 is fetched and logged.
    app.addWorkbook(QStringLiteral("z2.xlsx"), 2);
    app.setCell(QStringLiteral("z2.xlsx"), 1, 1, 1, CellValue::fromText(QStringLiteral("head")));
    ASSERT_TRUE(
        fillAndSave(app, QStringLiteral("z2.xlsx"), QStringLiteral("out/k1.xlsx"), QStringLiteral("12")));
    // "sheet 1" is logged once, at the first fetch; each write logs the sheet, the row,column pair
    // and the value as text.
    EXPECT_EQ(app.log(), (QStringList{QStringLiteral("open z2.xlsx"), QStringLiteral("sheet 1"),
                                      QStringLiteral("write 1 2,1 12"), QStringLiteral("write 1 2,2 head"),
                                      QStringLiteral("saveAs out/k1.xlsx"), QStringLiteral("close")}));
    const RecordingSpreadsheets::Book *saved = app.workbook(QStringLiteral("out/k1.xlsx"));
    ASSERT_NE(saved, nullptr);
    // Writing the text "12" stores the number 12.
    EXPECT_EQ(saved->cell(1, 2, 1), CellValue::fromNumber(12)); // typed number text is a number
    EXPECT_EQ(saved->cell(1, 2, 2), CellValue::fromText(QStringLiteral("head")));
    // The template's row 2 stays empty because writes go to the open copy, and only saveAs stores
    // that copy.
    EXPECT_TRUE(app.workbook(QStringLiteral("z2.xlsx"))->cell(1, 2, 1).isEmpty());
}

TEST_F(SpreadsheetsTest, FailuresAreNamedInAMessageAndAnswerFalse)
{
    RecordingSpreadsheets app(dialogs);
    app.addWorkbook(QStringLiteral("z2.xlsx"));
    // The book exists but saving to k1.xlsx will fail; nothing.xlsx was never added, so opening it
    // fails.
    app.failSaveAs(QStringLiteral("k1.xlsx"));
    dialogs.expectMessage(QStringLiteral("无法打开工作簿 nothere.xlsx"), QStringLiteral("Tovaq之查询"));
    EXPECT_FALSE(
        fillAndSave(app, QStringLiteral("nothere.xlsx"), QStringLiteral("k0.xlsx"), QStringLiteral("x")));
    dialogs.expectMessage(QStringLiteral("无法保存工作簿 k1.xlsx"), QStringLiteral("Tovaq之查询"));
    EXPECT_FALSE(fillAndSave(app, QStringLiteral("z2.xlsx"), QStringLiteral("k1.xlsx"), QStringLiteral("x")));
    // A failed save stores no book under the new path.
    EXPECT_EQ(app.workbook(QStringLiteral("k1.xlsx")), nullptr);
    EXPECT_TRUE(dialogs.allAnswered());
}

TEST_F(SpreadsheetsTest, OfficeWorkbooksAreFilledIntoACopyAndPrinted)
{
    writeRaw(QStringLiteral("z2.xlsx"), test::zipOf(test::templateParts()));
    const QByteArray templ = readRaw(QStringLiteral("z2.xlsx"));
    OfficeSpreadsheets app(dialogs);
    ASSERT_TRUE(
        fillAndSave(app, QStringLiteral("z2.xlsx"), home(QStringLiteral("k1.xlsx")), QStringLiteral("abc")));
    // The template's bytes are unchanged after filling and saving.
    EXPECT_EQ(readRaw(QStringLiteral("z2.xlsx")), templ);

    // Saving over an earlier result replaces it whole.
    ASSERT_TRUE(
        fillAndSave(app, QStringLiteral("z2.xlsx"), home(QStringLiteral("k1.xlsx")), QStringLiteral("7")));
    // The second save replaces the first: A2 now holds the number 7, and B2 holds the template's
    // A1 text.
    Workbook::Opened result = Workbook::open(home(QStringLiteral("k1.xlsx")));
    ASSERT_TRUE(result.book);
    EXPECT_EQ(result.book->firstWorksheet().cell(2, 1), CellValue::fromNumber(7));
    EXPECT_EQ(result.book->firstWorksheet().cell(2, 2), CellValue::fromText(QStringLiteral("Title")));

    const std::unique_ptr<SpreadsheetBook> book = app.open(home(QStringLiteral("k1.xlsx")));
    ASSERT_TRUE(book);
    EXPECT_EQ(book->sheetCount(), 2);
    // Sheets are numbered from 1, so 3 is out of range for a two-sheet book.
    EXPECT_EQ(book->sheet(3), nullptr);
    EXPECT_TRUE(book->printOut(1));
    // With the fixture's TOVAQ_PRINT_DIR, printing leaves a copy named after the workbook in the
    // print folder.
    EXPECT_EQ(QDir(printDir()).entryList(QDir::Files), QStringList{QStringLiteral("k1.xlsx")});

    const QString missing = home(QStringLiteral("none.xlsx"));
    // A missing file gets a message that names the full path and its reason.
    dialogs.expectMessage(QStringLiteral("无法打开工作簿 %1：文件不存在。").arg(missing),
                          QStringLiteral("Tovaq之查询"));
    EXPECT_FALSE(app.open(missing));
}

} // namespace
