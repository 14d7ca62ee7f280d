#pragma once

#include <QString>

namespace tovaq {

class Dialogs;
struct ProgramState;
struct ReportRuns;

// The boxes of the main window's Text1 array that react to keys.
inline constexpr int QueryBox = 1;
inline constexpr int PageBox = 4;

// Key codes of the console, as the boxes deliver them.
inline constexpr int KeyEnter = 13;
inline constexpr int KeyEsc = 27;

// One key press in a box of Text1 on its way through the dispatcher. A block
// that sets keyAscii to 0 swallows the key: the box does not receive it.
struct KeyPress {
    ProgramState &st;
    Dialogs &dialogs;
    int index;
    int &keyAscii;
    // The report runs and writers the typed commands call.
    const ReportRuns &runs;
    // What runs now, so a failure can name it.
    QString block;

    bool in(int box, int key) const { return index == box && keyAscii == key; }
};

} // namespace tovaq
