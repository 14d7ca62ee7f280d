#pragma once

#include "reports/ReportRuns.h"

namespace tovaq {

// The report runs and batch writers of the program, each in its slot.
ReportRuns reportRuns();

} // namespace tovaq
