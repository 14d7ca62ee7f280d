#pragma once

namespace tovaq {

struct KeyPress;

// Enter in the query box: finds the typed command its text holds ("An" and a
// command word, case as written, anywhere in the text; the first of the
// command list wins) and runs it. A report command asks for the output folder
// first. Returns true when a command was found, which ends the press; false
// (no command word) lets the press go on to the search.
bool typedCommand(KeyPress &press);

// "An kqtest": the attendance check, which needs no output folder.
void attendanceCommand(KeyPress &press);

// "An appear" and "An disappear": show or hide the designer window, loading it
// first when it was closed. The designer button keeps its own flag.
void designerAppear(KeyPress &press);
void designerDisappear(KeyPress &press);

} // namespace tovaq
