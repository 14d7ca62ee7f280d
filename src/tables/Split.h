#pragma once

#include <QString>

namespace tovaq {

class Dialogs;
struct ProgramState;

// The columns the split stores: 1 to 99; later fields are passed over.
inline constexpr qsizetype SplitColumns = 99;

// The split: cuts rows 0 to lm of the table in hand (sufrows into SUF, or
// sugrows into SUG when comp is true) at every TAB and "|": the text after
// the k-th delimiter, up to the next one, is column k. Cells it does not write
// keep what they held. Lists the non-empty cells in betweenpq.txt and the
// result view. Returns the empty text.
QString devision1(ProgramState &st, Dialogs &dialogs);

// Any "q" button: the same split.
void Command8_Click(ProgramState &st, Dialogs &dialogs, int index);

} // namespace tovaq
