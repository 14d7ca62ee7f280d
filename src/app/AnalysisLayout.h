#pragma once

#include "state/ProgramState.h"

namespace tovaq {

class Form1;

// "数据分析" switches to the analysis layout (the four frames of table
// operations and the designer button instead of the reader's search buttons
// and options; caption "还原默认"); pressed again it switches back to the
// reading layout and runs the search reset.
void Command6_Click(Form1 &f);

// "报表自动化" shows the designer window, loading it when it was closed, or
// hides it again. It follows designershown, not the window's visibility.
void Command3_Click(ProgramState &st);

} // namespace tovaq
