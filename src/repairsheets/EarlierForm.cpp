#include "platform/Dialogs.h"
#include "repairsheets/EarlierLists.h"
#include "repairsheets/FolderBatch.h"
#include "repairsheets/RepairRuns.h"
#include "repairsheets/RepairSheet.h"
#include "repairsheets/RowShift.h"
#include "state/ProgramState.h"
#include "tables/ResultFiles.h"

namespace tovaq {

namespace {

// SUF columns of the record's fault text and repair text, and the cells they go to.
constexpr int FaultColumn = 13, RepairColumn = 14;
constexpr int FaultCell = 5, RepairCell = 6;

struct EarlierLists {
    const RuleList &insert;
    const RuleList &inPlace;
};

// The first record of an empty row is written into the row; a record of a
// filled row gets a row inserted below it. Either way the written row is
// classified with the model of the matched row.
void classifyRecord(const PartRules &rules, const EarlierLists &lists, BatchWorkbook &book, int row,
                    const TakenRecord &record, bool filled)
{
    if (filled)
        shiftRowsDown(book, row);
    const int written = filled ? row + 1 : row;
    book.sheet.setText(written, FaultCell, record.field(FaultColumn));
    book.sheet.setText(written, RepairCell, record.field(RepairColumn));
    applyEarlierList(rules, filled ? lists.insert : lists.inPlace, book.sheet, row, written);
}

} // namespace

void excelbijiao(ProgramState &st, Dialogs &dialogs, Spreadsheets &spreadsheets)
{
    const PartRulesRead read =
        readPartRules(partRulesPath(), {InsertList.toString(), InPlaceList.toString()});
    if (reportFailure(dialogs, read.error))
        return;
    const PartRules &rules = read.rules;
    const EarlierLists lists{*rules.list(InsertList.toString()), *rules.list(InPlaceList.toString())};
    startRunWhenUnset(st);
    FolderBatchRun run;
    run.keyColumn = 4;
    run.requiredColumns[0] = FaultColumn;
    run.requiredColumns[1] = RepairColumn;
    run.twiceLastrow = true;
    run.recordStep = [&](BatchWorkbook &book, int row, const TakenRecord &record, bool filled) {
        classifyRecord(rules, lists, book, row, record, filled);
    };
    excelFolderBatch(st, dialogs, spreadsheets, run);
}

} // namespace tovaq
