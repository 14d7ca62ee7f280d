#pragma once

#include "state/ProgramState.h"

#include <functional>

namespace tovaq {

// The program's own copy and paste on the system clipboard (plain text), for
// the query box, the count box and the three views. Each of the five keeps a
// focus flag; the popup menu's items act on the one that holds the focus.

// Focus flags: Text1(1) and Text1(2) only act; views by number (1 page,
// 2 whole text, 3 result).
void Text1_GotFocus(ProgramState &st, int index);
void Text1_LostFocus(ProgramState &st, int index);
void viewGotFocus(ProgramState &st, int view);
void viewLostFocus(ProgramState &st, int view);

// "_复制": the focused control's selection goes to the clipboard.
void copy1_Click(ProgramState &st);
// "_粘贴": the clipboard's text replaces the focused control's selection, and
// the clipboard is then cleared.
void paste1_Click(ProgramState &st);

// A press in view 1, 2 or 3: Ctrl alone with the middle button selects the
// whole text at size 28; the right button shows the popup menu (showMenu),
// whose item runs before this returns.
void RichTextBox_MouseDown(ProgramState &st, int view, int button, int shift,
                           const std::function<void()> &showMenu);
// A release in a view, any button: its selection goes to the clipboard.
void RichTextBox_MouseUp(ProgramState &st, int view);

// The view's selection onto the clipboard.
void copySelection(const ViewModel &view);
// Ctrl with the middle button: the whole text selected and shown at size 28.
void selectWholeText(ViewModel &view);

// The model of view 1, 2 or 3.
ViewModel &viewModel(ProgramState &st, int view);

} // namespace tovaq
