#pragma once

#include "office/CellValue.h"
#include "platform/TextFiles.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace tovaq {

class Dialogs;
class PassedOver;

// What a report writer does with a workbook, one workbook at a time:
//
//     std::unique_ptr<SpreadsheetBook> book = spreadsheets.open(templatePath);
//     if (!book) return false;                 // the message named the file
//     book->firstSheet().setText(3, 2, key);   // or sheet(i), i = 1..sheetCount()
//     bool kept = book->saveAs(resultPath);    // false after a message
//     book->close();                           // saves nothing
//
// A workbook is never written back to the file it was opened from: what a
// writer fills is kept only by saveAs, so the templates stay as they were.
// Every failure is shown in a message naming the file, and the call answers
// false (or no book), so the writer can count its key as not written.

// One worksheet of an open workbook; rows and columns count from 1.
class SpreadsheetSheet {
public:
    virtual ~SpreadsheetSheet() = default;
    virtual CellValue cell(int row, int column) const = 0;
    // A text written into the cell: stored as a number only when the number
    // prints as the very same text and the cell is not formatted as text, so
    // no character is lost ("007" stays a text); "" empties the cell.
    virtual void setText(int row, int column, const QString &text) = 0;
    virtual void setNumber(int row, int column, double value) = 0;
    // Stores a value as it is, as when one cell is copied into another.
    virtual void setValue(int row, int column, const CellValue &value) = 0;
    // The last row that holds a cell; 0 for an empty sheet.
    virtual int lastRow() const = 0;
};

// One open workbook.
class SpreadsheetBook {
public:
    virtual ~SpreadsheetBook() = default;
    SpreadsheetBook(const SpreadsheetBook &) = delete;
    SpreadsheetBook &operator=(const SpreadsheetBook &) = delete;

    virtual int sheetCount() const = 0;
    // Worksheet 1 to sheetCount(); nullptr outside that range.
    virtual SpreadsheetSheet *sheet(int index) = 0;
    SpreadsheetSheet &firstSheet() { return *sheet(1); }

    // Prints worksheet `index` as it now stands: default printer, one copy.
    bool printOut(int index = 1);
    // Saves the workbook under `path`, replacing a file there whole.
    bool saveAs(const QString &path);
    // Ends work on the workbook. Nothing is saved.
    void close();

protected:
    explicit SpreadsheetBook(Dialogs &dialogs) : m_dialogs(dialogs) {}
    virtual Failure doPrintOut(int index) = 0;
    virtual Failure doSaveAs(const QString &path) = 0;
    virtual void doClose() = 0;

private:
    Dialogs &m_dialogs;
};

// The spreadsheet application: opens workbooks.
class Spreadsheets {
public:
    explicit Spreadsheets(Dialogs &dialogs) : m_dialogs(dialogs) {}
    virtual ~Spreadsheets() = default;
    Spreadsheets(const Spreadsheets &) = delete;
    Spreadsheets &operator=(const Spreadsheets &) = delete;

    struct Opened {
        std::unique_ptr<SpreadsheetBook> book;
        Failure error; // naming the file, when there is no book
    };

    // Opens the workbook at `path` (mapped like every path of the program);
    // nothing after a message naming the file.
    std::unique_ptr<SpreadsheetBook> open(const QString &path);
    // The same without the message, for a folder walk that goes on: a
    // workbook that cannot be opened is added, as `name`, to what the walk
    // passed over and reports at its end.
    std::unique_ptr<SpreadsheetBook> openInWalk(const QString &path, const QString &name,
                                                PassedOver &passedOver);

protected:
    virtual Opened doOpen(const QString &path) = 0;
    Dialogs &dialogs() { return m_dialogs; }

private:
    Dialogs &m_dialogs;
};

// Whether a file's name is one of a workbook the application opens:
// .xlsx, .xlsm or .xls, in any case.
bool isWorkbookName(const QString &name);

// The workbooks of a folder a batch walks: its files in name order up to the
// first name holding "$" (such as an open workbook's lock file), which ends
// the walk, and of those only the ones named as workbooks.
QStringList folderWorkbooks(const QString &folder);

// Shows a failure of a workbook in a message box with the program title;
// true when there was one.
bool reportSpreadsheetFailure(Dialogs &dialogs, const Failure &failure);

} // namespace tovaq
