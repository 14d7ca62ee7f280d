#pragma once

namespace tovaq {

class Dialogs;
struct ProgramState;

// The frame buttons of the table operations: 0, 5 and 6 "p" compare, 1 "z"
// sorts, 2 "/" counts a column, 3 "c" selects two-table mode, 4 ";" the
// records outside the intersection. Any other index does nothing.
void Command9_Click(ProgramState &st, Dialogs &dialogs, int index);

} // namespace tovaq
