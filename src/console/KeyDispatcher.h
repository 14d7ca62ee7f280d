#pragma once

namespace tovaq {

class Dialogs;
struct ProgramState;
struct ReportRuns;

// Every character key pressed in a box of the main window's Text1 array (index
// 0 to 5) passes through here before the box receives it. Only the query box
// (1) and the page box (4) react. On return keyAscii 0 means the key was
// swallowed; any other value is typed into the box. The typed report commands
// call their runs from `runs`.
void Text1_KeyPress(ProgramState &st, Dialogs &dialogs, const ReportRuns &runs, int index, int &keyAscii);

} // namespace tovaq
