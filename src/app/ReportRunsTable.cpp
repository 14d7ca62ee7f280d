#include "app/ReportRunsTable.h"

#include "office/OfficeSpreadsheets.h"
#include "repairsheets/RepairRuns.h"
#include "reports/DesignerFills.h"
#include "reports/DesignerParameters.h"
#include "reports/Dockets.h"
#include "reports/WordReport.h"
#include "state/ProgramState.h"

namespace tovaq {

ReportRuns reportRuns()
{
    ReportRuns runs;
    // Each run and writer takes its slot here as it is built.
    fillDocketRuns(runs);
    addWordReport(runs);
    addDesignerFills(runs);
    runs.Opensesame = [](ProgramState &st, const QString &line) { Opensesame(st, line); };
    runs.excelbijiaok = onWorkbooks<excelbijiaok>;
    runs.excelbijiaop = onWorkbooks<excelbijiaop>;
    runs.excelbijiaop88 = excelbijiaop88;
    return runs;
}

} // namespace tovaq
