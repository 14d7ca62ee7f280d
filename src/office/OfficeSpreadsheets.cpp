/*
 * Adapts the office layer's workbooks to the spreadsheet interface. doOpen() opens a Workbook and
 * wraps it in an OfficeBook, which owns the workbook and one OfficeSheet per worksheet. Each
 * OfficeSheet forwards cell reads and writes to its Worksheet, and printing, saving and closing go
 * through to the workbook.
 */
#include "office/OfficeSpreadsheets.h"

#include "office/Workbook.h"

#include <vector>

namespace tovaq {

namespace {

class OfficeSheet : public SpreadsheetSheet {
public:
    explicit OfficeSheet(Worksheet &sheet) : m_sheet(sheet) {}
    CellValue cell(int row, int column) const override { return m_sheet.cell(row, column); }
    void setText(int row, int column, const QString &text) override { m_sheet.setText(row, column, text); }
    void setNumber(int row, int column, double value) override { m_sheet.setNumber(row, column, value); }
    void setValue(int row, int column, const CellValue &value) override
    {
        m_sheet.setValue(row, column, value);
    }
    int lastRow() const override { return m_sheet.lastRow(); }

private:
    Worksheet &m_sheet;
};

class OfficeBook : public SpreadsheetBook {
public:
    OfficeBook(Dialogs &dialogs, std::unique_ptr<Workbook> book)
        : SpreadsheetBook(dialogs), m_book(std::move(book))
    {
        // Worksheets are numbered from 1, and the wrappers are built once here, so sheetCount()
        // reports the worksheets present at opening.
        for (int i = 1; i <= m_book->worksheetCount(); ++i)
            m_sheets.push_back(std::make_unique<OfficeSheet>(*m_book->worksheet(i)));
    }
    int sheetCount() const override { return static_cast<int>(m_sheets.size()); }
    SpreadsheetSheet *sheet(int index) override
    {
        // An index out of range gives nullptr: with 3 sheets, index 0 or 4 returns nothing and
        // index 1 returns the first sheet.
        return index >= 1 && index <= sheetCount() ? m_sheets[static_cast<size_t>(index - 1)].get() : nullptr;
    }

protected:
    Failure doPrintOut(int index) override { return m_book->printOut(index); }
    Failure doSaveAs(const QString &path) override { return m_book->saveAs(path); }
    void doClose() override { m_book->close(false); }

private:
    std::unique_ptr<Workbook> m_book;
    // Declared after m_book, so the sheets, which hold references into the workbook, are destroyed
    // before it.
    std::vector<std::unique_ptr<OfficeSheet>> m_sheets;
};

} // namespace

Spreadsheets::Opened OfficeSpreadsheets::doOpen(const QString &path)
{
    Workbook::Opened opened = Workbook::open(path);
    // A failed open passes on the workbook's error, and no book is made.
    if (!opened.book)
        return {nullptr, opened.error};
    return {std::make_unique<OfficeBook>(dialogs(), std::move(opened.book)), std::nullopt};
}

} // namespace tovaq
