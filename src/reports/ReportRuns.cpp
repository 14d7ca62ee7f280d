#include "reports/ReportRuns.h"

#include "reports/DesignerFills.h"
#include "reports/DesignerParameters.h"
#include "reports/WordReport.h"

namespace tovaq {

ReportRuns reportRuns()
{
    ReportRuns runs;
    // The dockets and the repair-sheet runs come with their own writers;
    // until then their slots stay empty.
    runs.Opensesame = [](ProgramState &st, const QString &line) { Opensesame(st, line); };
    addWordReport(runs);
    addDesignerFills(runs);
    return runs;
}

} // namespace tovaq
