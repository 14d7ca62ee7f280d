/*
 * Runs the price batch: for each record matched to a workbook row, priceRecord copies the record's
 * fields into that row, or into a new row below a row already filled.
 */
#include "repairsheets/FolderBatch.h"
#include "repairsheets/RepairRuns.h"
#include "repairsheets/RepairSheet.h"
#include "repairsheets/RowShift.h"

namespace tovaq {

namespace {

// Workbook columns 5 to 12 receive record columns 6 to 13.
constexpr int FirstCell = 5, LastCell = 12, ColumnOffset = 1;

// An unfilled row takes record fields 6 to 13 into cells 5 to 12, with cell 5 getting field 6. A
// filled row gets a row opened below it by shiftRowsDown, which takes fields 6 and 7 only, in
// cells 5 and 6.
void priceRecord(BatchWorkbook &book, int row, const TakenRecord &record, bool filled)
{
    RepairSheet &sheet = book.sheet;
    if (!filled) {
        for (int c = FirstCell; c <= LastCell; ++c)
            sheet.setText(row, c, record.field(c + ColumnOffset));
        return;
    }
    shiftRowsDown(book, row);
    sheet.setText(row + 1, FirstCell, record.field(FirstCell + ColumnOffset));
    sheet.setText(row + 1, FirstCell + 1, record.field(FirstCell + 1 + ColumnOffset));
}

} // namespace

void excelbijiaop(ProgramState &st, Dialogs &dialogs, Spreadsheets &spreadsheets)
{
    FolderBatchRun run;
    run.keyColumn = 2;
    run.requiredColumns[0] = 6;
    run.requiredColumns[1] = 7;
    run.twiceLastrow = true;
    run.recordStep = priceRecord;
    excelFolderBatch(st, dialogs, spreadsheets, run);
}

} // namespace tovaq
