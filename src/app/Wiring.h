#pragma once

namespace tovaq {

class Form1;

// Each concern connects its own controls of the main window to its handlers,
// in its own file.
void wireLayout(Form1 &f);  // relayout, hold-down buttons, analysis layout, reset (LayoutWiring.cpp)
void wirePopup(Form1 &f);   // popup menu, focus flags, copy and paste (PopupWiring.cpp)
void wireTables(Form1 &f);  // frame buttons of the table operations (TablesWiring.cpp)
void wireReader(Form1 &f);  // reader and paging buttons, options, box paste (ReaderWiring.cpp)
void wireConsole(Form1 &f); // key presses of the Text1 boxes (ConsoleWiring.cpp)
void wireBatches(Form1 &f); // the report batches' timers (BatchWiring.cpp)

inline void wireAll(Form1 &f)
{
    wireLayout(f);
    wirePopup(f);
    wireTables(f);
    wireReader(f);
    wireConsole(f);
    wireBatches(f);
}

} // namespace tovaq
