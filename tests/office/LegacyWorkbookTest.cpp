/*
 * Checks the path of a legacy .xls workbook: opening converts it through LibreOffice, edits work
 * as on any workbook, and saving converts back to the legacy format. Without LibreOffice the open
 * fails, naming the file, and leaves the file as it was. Each test builds its file with
 * legacyWrapped around a zip of the template parts.
 */
#include "office/FakeLibreOffice.h"
#include "office/Workbook.h"
#include "office/XlsxFixture.h"
#include "support/ProgramFolderTest.h"

using namespace tovaq;

namespace {

class LegacyWorkbookTest : public test::ProgramFolderTest {};

TEST_F(LegacyWorkbookTest, WithoutLibreOfficeAnXlsIsReportedByName)
{
    const QByteArray legacy = test::legacyWrapped(test::zipOf(test::templateParts()));
    writeRaw(QStringLiteral("xabc.xls"), legacy);
    // Built with false, the fake leaves the program finding no LibreOffice, which the expected
    // message reports.
    test::FakeLibreOffice none(false);
    const Workbook::Opened opened = Workbook::open(home(QStringLiteral("xabc.xls")));
    EXPECT_FALSE(opened.book);
    ASSERT_TRUE(opened.error);
    EXPECT_EQ(*opened.error,
              QStringLiteral(
                  "无法打开工作簿 %1：旧格式（.xls）的工作簿要由 LibreOffice 转换：没有安装 LibreOffice。")
                  .arg(home(QStringLiteral("xabc.xls"))));
    EXPECT_EQ(readRaw(QStringLiteral("xabc.xls")), legacy);
}

TEST_F(LegacyWorkbookTest, AnXlsIsWorkedOnThroughTheConverterAndSavedInItsOwnFormat)
{
    const QByteArray legacy = test::legacyWrapped(test::zipOf(test::templateParts()));
    writeRaw(QStringLiteral("xabc.xls"), legacy);
    test::FakeLibreOffice office;
    Workbook::Opened opened = Workbook::open(home(QStringLiteral("xabc.xls")));
    ASSERT_TRUE(opened.book) << opened.error.value_or(QString()).toStdString();
    Workbook &book = *opened.book;
    EXPECT_EQ(book.firstWorksheet().cell(1, 1), CellValue::fromText(QStringLiteral("Title")));

    // Unchanged, a copy is the file as it was.
    ASSERT_FALSE(book.saveAs(home(QStringLiteral("copy.xls"))));
    EXPECT_EQ(readRaw(QStringLiteral("copy.xls")), legacy);

    book.firstWorksheet().setText(5, 1, QStringLiteral("Z1"));
    // The save goes to copy.xls, where the saveAs moved the book, so the source keeps its bytes.
    ASSERT_FALSE(book.close(true));
    const QByteArray saved = readRaw(QStringLiteral("copy.xls"));
    ASSERT_TRUE(saved.startsWith(QByteArray("\xD0\xCF\x11\xE0", 4)));
    // The zip parts are read from byte 8 on, past the legacy wrapping.
    EXPECT_TRUE(test::partsOf(saved.mid(8)).at(QStringLiteral("xl/worksheets/sheet1.xml")).contains("Z1"));
    EXPECT_EQ(readRaw(QStringLiteral("xabc.xls")), legacy);
    const QStringList calls = office.calls();
    // There are only two calls, so the unchanged copy was written without a conversion.
    ASSERT_EQ(calls.size(), 2);
    EXPECT_TRUE(calls[0].contains(QStringLiteral("--convert-to xlsx")));
    EXPECT_TRUE(calls[1].contains(QStringLiteral("--convert-to xls ")));
}

} // namespace
