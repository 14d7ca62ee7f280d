#pragma once

#include <QString>

namespace tovaq {

struct ProgramState;

// The folder `sub` of the output folder tr (tr itself when `sub` is empty),
// mapped, ending in "/"; a report's file name is joined after it. The output
// folder prompt takes only rooted folders, never a network share.
QString reportFolder(const ProgramState &st, const QString &sub = QString());

} // namespace tovaq
