#pragma once

#include <QString>

// Programs of this user that are running now, found by an argument of their
// command line: what a run that was killed or timed out may have left.
namespace tovaq {

// Ends (SIGKILL) every process of this user whose command line holds
// `argument` as one of its arguments, and waits up to waitMs until none is
// left; false when one still runs then.
bool endProgramsWithArgument(const QString &argument, int waitMs);

} // namespace tovaq
