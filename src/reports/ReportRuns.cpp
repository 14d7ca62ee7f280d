#include "reports/ReportRuns.h"

#include "reports/Dockets.h"

namespace tovaq {

ReportRuns reportRuns()
{
    ReportRuns runs;
    // The dockets, the word report, the designer fills and the repair-sheet
    // runs come with their own writers; until then their slots stay empty.
    fillDocketRuns(runs);
    return runs;
}

} // namespace tovaq
