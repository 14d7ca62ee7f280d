#pragma once

#include "platform/Dialogs.h"
#include "reader/SearchFlavor.h"
#include "state/ProgramState.h"

#include <functional>

// The handlers of the reader's controls: the five reader buttons, the paging
// buttons, the search options and the right-button paste on the query box and
// the count box. The window wires its widgets to these.
namespace tovaq {

// "打开", "查寻", "→", "←", "保存".
void Command1_Click(ProgramState &st, Dialogs &dialogs, int index);
// "◆◆●" (0), "●◆◆" (1), "▼" (8); the other indexes only recolour the selection.
void Command2_Click(ProgramState &st, Dialogs &dialogs, int index);

// The search in the mode of the options, run by "查寻" and by Enter in the
// query box with their own flavors; false when it ended without the closing step.
bool search(ProgramState &st, Dialogs &dialogs, const SearchFlavor &flavor);

void Option1_Click(ProgramState &st);
void Option2_Click(ProgramState &st);
void Option3_Click(ProgramState &st);

// A right-button press on the query box (1) or the count box (2) shows the
// popup menu and arms a paste for the box's next button release.
void Text1_MouseDown(ProgramState &st, int index, int button, const std::function<void()> &showMenu);
// The armed paste: the clipboard's text (lone LF made CR LF) replaces the box's selection.
void Text1_MouseUp(ProgramState &st, int index, const QString &clipboardText);

} // namespace tovaq
