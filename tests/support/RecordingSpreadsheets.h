#pragma once

#include "office/Spreadsheets.h"

#include <QSet>
#include <QStringList>

#include <map>
#include <utility>
#include <vector>

namespace tovaq {

// A stand-in for the spreadsheet application in tests of the report writers:
// workbooks live in memory under the paths the test gives them, and every
// call a writer makes is recorded in order:
//
//     "open <path>"        "sheet <i>" (the first time a book's sheet i is taken)
//     "write <i> <r>,<c> <value as text>"
//     "print <i>"          "saveAs <path>"        "close"
//
// Opening a path the test did not add fails like a missing file. saveAs keeps
// a copy of the book under the new path, for the test to read back.
class RecordingSpreadsheets : public Spreadsheets {
public:
    using Cells = std::map<std::pair<int, int>, CellValue>;
    struct Book {
        std::vector<Cells> sheets;
        CellValue cell(int sheet, int row, int column) const;
    };

    using Spreadsheets::Spreadsheets;

    // A workbook at `path` with `sheetCount` empty sheets (replacing one there).
    void addWorkbook(const QString &path, int sheetCount = 1);
    void setCell(const QString &path, int sheet, int row, int column, const CellValue &value);
    // Makes opening, saving to, or printing the workbook at `path` fail.
    void failOpen(const QString &path) { m_failOpen.insert(path); }
    void failSaveAs(const QString &path) { m_failSave.insert(path); }
    void failPrint(const QString &path) { m_failPrint.insert(path); }

    const QStringList &log() const { return m_log; }
    void clearLog() { m_log.clear(); }
    // The workbook at `path` as added or last saved there; nullptr if none.
    const Book *workbook(const QString &path) const;

protected:
    Opened doOpen(const QString &path) override;

private:
    friend class RecordedBook;
    std::map<QString, Book> m_books;
    QSet<QString> m_failOpen, m_failSave, m_failPrint;
    QStringList m_log;
};

} // namespace tovaq
