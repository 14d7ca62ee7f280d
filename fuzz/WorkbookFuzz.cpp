/*
 * Writes the given bytes to in.xlsx under the program home and opens them. Only when a book opens
 * does it set one cell, with the sheet, row, column and text drawn from the input, save the book
 * as out.xlsx and open that copy to compare the cell and the sheet count.
 */
#include "WorkbookFuzz.h"

#include "office/Workbook.h"
#include "platform/TextFiles.h"

namespace tovaq::fuzz {

void openWriteAndReopen(const QByteArray &bytes, Input &input)
{
    const QString path = programHome() + QStringLiteral("/in.xlsx");
    const QString copy = programHome() + QStringLiteral("/out.xlsx");
    FUZZ_CHECK(!writeBytes(path, bytes));
    Workbook::Opened opened = Workbook::open(path);
    FUZZ_CHECK(opened.book || (opened.error && opened.error->contains(path)));
    if (!opened.book)
        return;
    Workbook &book = *opened.book;
    FUZZ_CHECK(book.worksheetCount() >= 1);
    const int sheet = 1 + input.number(book.worksheetCount());
    const int row = 1 + input.number(40), column = 1 + input.number(20);
    const QString text = input.text(16);
    book.worksheet(sheet)->setText(row, column, text);
    // The expected value is what the sheet holds right after the write, not the input text, so a
    // text the sheet keeps as a number still compares equal after the reopen.
    const CellValue written = book.worksheet(sheet)->cell(row, column);
    if (const Failure failed = book.saveAs(copy)) {
        FUZZ_CHECK(failed->contains(copy));
        return;
    }
    Workbook::Opened again = Workbook::open(copy);
    FUZZ_CHECK(again.book);
    FUZZ_CHECK(again.book->worksheetCount() == book.worksheetCount());
    FUZZ_CHECK(again.book->worksheet(sheet)->cell(row, column) == written);
}

} // namespace tovaq::fuzz
