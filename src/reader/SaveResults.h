#pragma once

#include "state/ProgramState.h"
#include "platform/Dialogs.h"

#include <QStringList>

// "保存": the hit on show, all hits of the selected mode, or the table results
// of the result view, into a text file the user names.
namespace tovaq {

// The lines that saving all hits writes: each non-empty slot from 0 to last
// whose text does not come again in a later slot up to last, in slot order.
// With two arrays, a slot's line of the first comes before that of the second.
QStringList distinctHits(const TextArray &hits, qsizetype last);
QStringList distinctHits(const TextArray &first, const TextArray &second, qsizetype last);

void saveResults(ProgramState &st, Dialogs &dialogs);

} // namespace tovaq
