/*
 * Keeps workbooks in memory, keyed by path, each as a list of per-sheet cell maps. doOpen hands
 * out a RecordedBook that holds its own copy of the stored book, and its RecordedSheets write into
 * that copy. saveAs stores the copy back under the new path. Opens, first sheet fetches, writes,
 * prints, saves and closes append lines to a shared log. Paths in the fail sets make an open,
 * print or save return a message naming the path.
 */
#include "support/RecordingSpreadsheets.h"

#include "platform/Numbers.h"

namespace tovaq {

class RecordedSheet : public SpreadsheetSheet {
public:
    // The sheet holds references to the log and to a cell map owned by its book, so it must not
    // outlive that book.
    RecordedSheet(QStringList &log, RecordingSpreadsheets::Cells &cells, int index)
        : m_log(log), m_cells(cells), m_index(index)
    {
    }
    CellValue cell(int row, int column) const override
    {
        // A cell that was never written reads as an empty value.
        const auto found = m_cells.find({row, column});
        return found == m_cells.end() ? CellValue() : found->second;
    }
    void setText(int row, int column, const QString &text) override
    {
        // A text is kept as a number only when the number keeps the text.
        const std::optional<double> number = numberKeepingText(text);
        // Empty text clears the cell. "12" becomes the number 12, and any other text is kept as
        // text.
        if (text.isEmpty())
            setValue(row, column, CellValue());
        else
            setValue(row, column, number ? CellValue::fromNumber(*number) : CellValue::fromText(text));
    }
    void setNumber(int row, int column, double value) override
    {
        setValue(row, column, CellValue::fromNumber(value));
    }
    void setValue(int row, int column, const CellValue &value) override
    {
        // Every write is logged, even one that clears the cell; index is the 1-based sheet number.
        m_log << QStringLiteral("write %1 %2,%3 %4").arg(m_index).arg(row).arg(column).arg(value.toText());
        // Empty values are erased, not stored, so they do not count toward lastRow.
        if (value.isEmpty())
            m_cells.erase({row, column});
        else
            m_cells[{row, column}] = value;
    }
    // Keys are ordered by row, then column, so the last key holds the highest row; an empty sheet
    // gives 0.
    int lastRow() const override { return m_cells.empty() ? 0 : m_cells.rbegin()->first.first; }

private:
    QStringList &m_log;
    RecordingSpreadsheets::Cells &m_cells;
    int m_index;
};

class RecordedBook : public SpreadsheetBook {
public:
    RecordedBook(Dialogs &dialogs, RecordingSpreadsheets &app, const QString &path,
                 const RecordingSpreadsheets::Book &book)
        : SpreadsheetBook(dialogs), m_app(app), m_path(path), m_book(book)
    {
        // Each sheet refers to a cell map inside m_book, so m_book's sheet list must not be
        // resized while the book is open.
        for (size_t i = 0; i < m_book.sheets.size(); ++i)
            m_sheets.push_back(
                std::make_unique<RecordedSheet>(app.m_log, m_book.sheets[i], static_cast<int>(i) + 1));
        m_taken.assign(m_sheets.size(), false);
    }
    int sheetCount() const override { return static_cast<int>(m_sheets.size()); }
    SpreadsheetSheet *sheet(int index) override
    {
        // An out-of-range index gives null and is not logged.
        if (index < 1 || index > sheetCount())
            return nullptr;
        const auto i = static_cast<size_t>(index - 1);
        // Only the first fetch of each sheet is logged.
        if (!m_taken[i])
            m_app.m_log << QStringLiteral("sheet %1").arg(index);
        m_taken[i] = true;
        return m_sheets[i].get();
    }

protected:
    Failure doPrintOut(int index) override
    {
        m_app.m_log << QStringLiteral("print %1").arg(index);
        // The print is logged before the check, so a failed print still appears in the log. The
        // fail set is checked against the current path, which a saveAs changes.
        if (m_app.m_failPrint.contains(m_path) || index < 1 || index > sheetCount())
            return QStringLiteral("无法打印 %1").arg(m_path);
        return std::nullopt;
    }
    Failure doSaveAs(const QString &path) override
    {
        m_app.m_log << QStringLiteral("saveAs ") + path;
        // A save that fails leaves the stored books and the current path unchanged.
        if (m_app.m_failSave.contains(path))
            return QStringLiteral("无法保存工作簿 %1").arg(path);
        // The stored book becomes a copy of the open one, so writes made before saveAs are kept
        // under the new path.
        m_app.m_books[path] = m_book;
        m_path = path;
        return std::nullopt;
    }
    void doClose() override { m_app.m_log << QStringLiteral("close"); }

private:
    RecordingSpreadsheets &m_app;
    QString m_path;
    RecordingSpreadsheets::Book m_book; // the open copy: unsaved writes never reach the file
    std::vector<std::unique_ptr<RecordedSheet>> m_sheets;
    std::vector<bool> m_taken;
};

CellValue RecordingSpreadsheets::Book::cell(int sheet, int row, int column) const
{
    // A sheet number outside 1..count reads as empty.
    if (sheet < 1 || sheet > static_cast<int>(sheets.size()))
        return CellValue();
    const Cells &cells = sheets[static_cast<size_t>(sheet - 1)];
    const auto found = cells.find({row, column});
    return found == cells.end() ? CellValue() : found->second;
}

void RecordingSpreadsheets::addWorkbook(const QString &path, int sheetCount)
{
    // Any book already stored at this path is replaced by empty sheets.
    m_books[path] = Book{std::vector<Cells>(static_cast<size_t>(sheetCount))};
}

void RecordingSpreadsheets::setCell(const QString &path, int sheet, int row, int column,
                                    const CellValue &value)
{
    Book &book = m_books[path];
    // Creates the book if the path is unknown and grows its sheet list to reach the given sheet
    // number.
    if (static_cast<int>(book.sheets.size()) < sheet)
        book.sheets.resize(static_cast<size_t>(sheet));
    book.sheets[static_cast<size_t>(sheet - 1)][{row, column}] = value;
}

const RecordingSpreadsheets::Book *RecordingSpreadsheets::workbook(const QString &path) const
{
    const auto found = m_books.find(path);
    return found == m_books.end() ? nullptr : &found->second;
}

Spreadsheets::Opened RecordingSpreadsheets::doOpen(const QString &path)
{
    m_log << QStringLiteral("open ") + path;
    const auto found = m_books.find(path);
    // An unknown path or one marked to fail is logged and answered with a message, not a book.
    if (found == m_books.end() || m_failOpen.contains(path))
        return {nullptr, QStringLiteral("无法打开工作簿 %1").arg(path)};
    // The book is built from a const reference to the stored book and keeps its own copy, so
    // writes reach the stored one only through saveAs.
    return {std::make_unique<RecordedBook>(dialogs(), *this, path, found->second), std::nullopt};
}

} // namespace tovaq
