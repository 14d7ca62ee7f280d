#pragma once

namespace tovaq {

class Dialogs;
struct ProgramState;

// The mode keys that have no frame button; c and ";" are the buttons' own
// operations (tables/TwoTableCompare.h). Each sets its flag and says so.
void selectIntersection(ProgramState &st, Dialogs &dialogs); // ":" subtraction off
void selectOneTable(ProgramState &st, Dialogs &dialogs);     // "e" comp off
void showResults(ProgramState &st, Dialogs &dialogs);        // "," disp on
void hideResults(ProgramState &st, Dialogs &dialogs);        // "." disp off

// "?": the instructions text admin123456.txt into the result view while
// results are shown. A missing file is named in a message.
void showInstructions(ProgramState &st, Dialogs &dialogs);

} // namespace tovaq
