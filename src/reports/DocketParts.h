#pragma once

#include "reports/ReportRuns.h"
#include "tables/RecordCells.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace tovaq {

class Dialogs;
class SpreadsheetBook;
class SpreadsheetSheet;
class Spreadsheets;
struct ProgramState;

// What the docket writers share: the key's records, the command test of the
// query box, opening a template and the save under tr.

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
