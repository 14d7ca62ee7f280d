#pragma once

#include "repairsheets/RunCaptions.h"
#include "tables/RecordCells.h"

#include <QString>

#include <functional>

namespace tovaq {

class Dialogs;
class RepairSheet;
class Spreadsheets;
struct ProgramState;

// The workbook in hand, as the steps of a run see it.
struct BatchWorkbook {
    RepairSheet &sheet;
    int lastrow = 1; // last row 1 to 1000 whose first cell holds a value
    int bound = 0;   // the last row visited; a step that inserts rows stretches it
};

// A taken record as a step reads it: only its own fields.
struct TakenRecord {
    const RecordCells &records;
    qsizetype k; // its row of the table
    QString field(qsizetype column) const { return records.cell(k, column); }
};

// What a workbook run gives the folder batch.
struct FolderBatchRun {
    int keyColumn = 0;               // SUF column compared with the row's first cell
    int requiredColumns[2] = {0, 0}; // both must hold text for a record to be taken
    bool twiceLastrow = false;       // rows 12 to twice lastrow, else to lastrow
    // A taken record for row R; filled when cell 5 or 6 held a value just before.
    std::function<void(BatchWorkbook &, int row, const TakenRecord &record, bool filled)> recordStep;
    // After the records of each visited row; may be empty.
    std::function<void(BatchWorkbook &, int row)> rowEnd;
};

// The open dialog's filter of the workbook runs.
inline constexpr QStringView WorkbookFilter = u"excel2010文件*.xlsx|*.xlsx|excel2007文件*.xls|*.xls";

// The folder batch: the user picks a file; every workbook of its folder, in
// name order up to a name holding "$", is opened (other files are passed
// over, and so is a workbook that cannot be opened: those are counted and the
// first named in one message after the end caption); its rows from 12 on are
// matched against the selected records by their key numbers and each taken
// record is handed to the run. A workbook in which a record
// matched is saved as tr & "A" & its name; the workbook itself is never written. Progress and the end go to
// the caption. An output folder the run may not use is named in a message
// before the file is asked for, and nothing is walked.
void excelFolderBatch(ProgramState &st, Dialogs &dialogs, Spreadsheets &spreadsheets,
                      const FolderBatchRun &run);

} // namespace tovaq
