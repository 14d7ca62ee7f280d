#pragma once

#include "platform/TextFiles.h"

#include <QString>

namespace tovaq {

// Prints a saved file, one copy on the default printer: LibreOffice makes a
// PDF of it and the print service (lp) takes that as a job; success means the
// service accepted the job. With $TOVAQ_PRINT_DIR set, the job is copied into
// that folder instead, as `jobName` (numbered when a job of that name is
// already there; a job never replaces another, printed at the same time or
// not). The failure names the job and why there is none.
Failure printFile(const QString &file, const QString &jobName);

} // namespace tovaq
