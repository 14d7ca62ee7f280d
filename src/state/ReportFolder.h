#pragma once

#include <QString>

#include <optional>

namespace tovaq {

struct ProgramState;

// The folder `sub` of the output folder tr (tr itself when `sub` is empty),
// mapped, ending in "/"; a report's file name is joined after it. The output
// folder prompt takes only rooted folders, never a network share.
QString reportFolder(const ProgramState &st, const QString &sub = QString());

// Why a run may not write into the output folder, naming it as the clerk
// typed it, with the reason; nothing when it may. The folder is made when it
// is missing. One a stranger made first in a sticky folder open to everyone
// is not the program's: what a run put there would be the stranger's to read.
std::optional<QString> outputFolderRefusal(const ProgramState &st);

} // namespace tovaq
