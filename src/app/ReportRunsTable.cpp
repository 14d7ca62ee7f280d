#include "app/ReportRunsTable.h"

namespace tovaq {

ReportRuns reportRuns()
{
    ReportRuns runs;
    // Each run and writer takes its slot here as it is built.
    return runs;
}

} // namespace tovaq
