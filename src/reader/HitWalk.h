#pragma once

#include "state/ProgramState.h"
#include "platform/Dialogs.h"
#include "reader/SearchFlavor.h"

// "→" and "←": one cursor, ni, steps through the hit array of the mode the
// options select at the moment of the press.
namespace tovaq {

void nextHit(ProgramState &st, Dialogs &dialogs, const SearchFlavor &flavor);
void previousHit(ProgramState &st, Dialogs &dialogs, const SearchFlavor &flavor);

} // namespace tovaq
