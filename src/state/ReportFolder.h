#pragma once

#include <QString>

namespace tovaq {

struct ProgramState;

// The folder `sub` of the output folder tr (tr itself when `sub` is empty),
// mapped, ending in "/". A report's file name is joined after it as it is, so
// a "\" in a name the data or a folder gave never turns into a folder.
QString reportFolder(const ProgramState &st, const QString &sub = QString());

} // namespace tovaq
