#pragma once

namespace tovaq {

class Dialogs;
struct ProgramState;

// "c": two-table mode with the compare columns of boxes 4 and 5.
void selectTwoTables(ProgramState &st, Dialogs &dialogs);
// ";": the cross compare lists the records outside the intersection.
void selectSubtraction(ProgramState &st, Dialogs &dialogs);

// The compare p in two-table mode: the guard on the row counts, then the
// cross or the parallel compare of SUF column xsuf with SUG column xsug.
void twoTableCompare(ProgramState &st, Dialogs &dialogs);
void crossCompare(ProgramState &st, Dialogs &dialogs, int sufColumn, int sugColumn);
void parallelCompare(ProgramState &st, Dialogs &dialogs, int sufColumn, int sugColumn);

} // namespace tovaq
