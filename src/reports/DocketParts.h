#pragma once

#include "reports/ReportRuns.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace tovaq {

class CellTable;
class Dialogs;
class SpreadsheetBook;
class SpreadsheetSheet;
class Spreadsheets;
class TextArray;
struct ProgramState;

// What the docket writers share: the key's records, the command test of the
// query box, opening a template and the save under tr.

// The cells of the records the last query selected for the key, as the split
// cut them into the table in hand: rows 0 to the query's count - 1, and in
// each row only the fields its own record has. Every other cell, though an
// earlier, longer record left it in the table, reads as empty.
class KeyRows {
public:
    explicit KeyRows(const ProgramState &st);
    qsizetype rows() const { return m_rows; }
    QString cell(qsizetype row, qsizetype column) const;
    QString upper(qsizetype row, qsizetype column) const;

private:
    qsizetype fields(qsizetype row) const;

    const CellTable &m_table;
    const TextArray &m_records;
    qsizetype m_rows;
    mutable std::vector<int> m_fields; // -1: not yet counted
};

// Whether the query box holds `word` anywhere, and at its start.
bool commandInBox(ProgramState &st, const QString &word);
bool commandAtStart(ProgramState &st, const QString &word);

// A template of the program folder, opened; nothing after a message.
std::unique_ptr<SpreadsheetBook> openTemplate(Spreadsheets &spreadsheets, const QString &name);

// Row 10 of a docket: all units in (10,2), those under warranty in (10,5),
// the rest in (10,7), as numbers.
void writeCounts(SpreadsheetSheet &sheet, double all, double inWarranty);

// Ends the batch from inside its writer: the closing caption (which says
// " ERROR !", the key in hand not being written), and the driver then stops
// the timer. For a failure every later key would meet again.
KeyOutcome batchEnds(ProgramState &st);

// A field with every "." removed: the report subfolder's name.
QString withoutDots(const QString &field);

// Saves a filled docket as tr & F & "\" & the name parts joined by "-" &
// `tail`, making the subfolder when it is missing. F and each part are made
// safe as file names first, so no field chooses a folder outside tr. False
// after a message.
bool saveDocket(ProgramState &st, Dialogs &dialogs, SpreadsheetBook &book, const QString &F,
                const QStringList &nameParts, const QString &tail = QStringLiteral(".xlsx"));

// Ends a filled docket: saved as saveDocket does, with F the folder field
// less its dots and the name parts F and `parts`, when `word` stands at the
// start of the query box; then closed. Written unless the save failed.
KeyOutcome keepDocket(ProgramState &st, Dialogs &dialogs, SpreadsheetBook &book, const QString &word,
                      const QString &folderField, const QStringList &parts);

} // namespace tovaq
