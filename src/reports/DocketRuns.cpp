#include "reports/Dockets.h"

#include "office/OfficeSpreadsheets.h"

namespace tovaq {

namespace {

KeyOutcome repairDocket(ProgramState &st, Dialogs &dialogs, Spreadsheets &spreadsheets)
{
    return excecopy(st, dialogs, spreadsheets, 4, 7);
}

} // namespace

void fillDocketRuns(ReportRuns &runs)
{
    // excelce2 empties the copy each docket writer fills, so the batch's own
    // step before the writer has nothing to do.
    runs.writer(3) = onWorkbooks<repairDocket>;
    runs.writer(4) = onWorkbooks<excecopys>;
    runs.writer(6) = onWorkbooks<excecopy6>;
    runs.writer(10) = onWorkbooks<excecopy60>;
    runs.excecopy7 = onWorkbooks<excecopy7>;
}

} // namespace tovaq
