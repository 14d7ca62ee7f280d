/*
 * Runs the repair order batch. It reads the rule table, which must hold the append and first
 * lists, then joins each matched record's fault and repair texts into cells 5 and 6 and fills
 * cells 7 and 8 through the part chains. At each row's end the fee rules run.
 */
#include "platform/Dialogs.h"
#include "repairsheets/FeeRules.h"
#include "repairsheets/FolderBatch.h"
#include "repairsheets/RepairChains.h"
#include "repairsheets/RepairRuns.h"
#include "repairsheets/RepairSheet.h"
#include "state/ProgramState.h"
#include "tables/ResultFiles.h"

namespace tovaq {

namespace {

// SUF columns of the record's fault text and repair text, and the cells they join.
constexpr int FaultColumn = 13, RepairColumn = 14;
constexpr int FaultCell = 5, RepairCell = 6, PartCell = 7;

// Joins a piece to a cell: old text & "|" & piece.
void join(RepairSheet &sheet, int row, int column, const QString &piece)
{
    // An empty cell gives "|" plus the piece, and a cell holding "|a" gives "|a|b".
    sheet.setLiteral(row, column, sheet.text(row, column) + u'|' + piece);
}

void orderRecord(const PartRules &rules, BatchWorkbook &book, int row, const TakenRecord &record, bool filled)
{
    RepairSheet &sheet = book.sheet;
    if (filled) {
        join(sheet, row, FaultCell, record.field(FaultColumn));
        join(sheet, row, RepairCell, record.field(RepairColumn));
        appendChain(rules, sheet, record, row);
        return;
    }
    // The same form join gives on an empty cell, so later records of the row extend it alike.
    sheet.setLiteral(row, FaultCell, u'|' + record.field(FaultColumn));
    sheet.setLiteral(row, RepairCell, u'|' + record.field(RepairColumn));
    // Must follow the cell 6 write, since this chain looks for its keywords in cell 6.
    firstRecordChain(rules, sheet, record, row);
    // Done after the chain, which overwrites cell 7, so part 12345678 becomes |12345678.
    sheet.setLiteral(row, PartCell, u'|' + sheet.text(row, PartCell));
}

} // namespace

void excelbijiaok(ProgramState &st, Dialogs &dialogs, Spreadsheets &spreadsheets)
{
    const PartRulesRead read =
        readPartRules(partRulesPath(), {AppendChain.toString(), FirstRecordChain.toString()});
    // A failed table read returns before the batch starts.
    if (reportFailure(dialogs, read.error))
        return;
    const PartRules &rules = read.rules;
    FolderBatchRun run;
    run.keyColumn = 4;
    run.requiredColumns[0] = FaultColumn;
    run.requiredColumns[1] = RepairColumn;
    // Both lambdas hold rules by reference; read lives until excelFolderBatch returns.
    run.recordStep = [&](BatchWorkbook &book, int row, const TakenRecord &record, bool filled) {
        orderRecord(rules, book, row, record, filled);
    };
    run.rowEnd = [&](BatchWorkbook &book, int row) { rowEndFees(rules, book.sheet, row); };
    excelFolderBatch(st, dialogs, spreadsheets, run);
}

} // namespace tovaq
