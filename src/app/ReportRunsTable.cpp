#include "app/ReportRunsTable.h"

#include "reports/DesignerParameters.h"
#include "reports/DesignerFills.h"
#include "reports/Dockets.h"
#include "reports/OfficeSpreadsheets.h"
#include "reports/WordReport.h"
#include "repairsheets/RepairRuns.h"
#include "state/ProgramState.h"

namespace tovaq {

namespace {

template <auto Run> void onSpreadsheets(ProgramState &st, Dialogs &dialogs)
{
    OfficeSpreadsheets spreadsheets(dialogs);
    Run(st, dialogs, spreadsheets);
}

} // namespace

ReportRuns reportRuns()
{
    ReportRuns runs;
    // Each run and writer takes its slot here as it is built.
    fillDocketRuns(runs);
    addWordReport(runs);
    addDesignerFills(runs);
    runs.Opensesame = [](ProgramState &st, const QString &line) { Opensesame(st, line); };
    runs.excelbijiaok = onSpreadsheets<excelbijiaok>;
    runs.excelbijiaop = onSpreadsheets<excelbijiaop>;
    runs.excelbijiaop88 = [](ProgramState &st, Dialogs &dialogs) {
        excelbijiaop88(st, dialogs);
    };
    return runs;
}

} // namespace tovaq
