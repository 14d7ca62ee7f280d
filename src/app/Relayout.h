#pragma once

#include <array>

class QWidget;

namespace tovaq {

class Form1;

// The paging column at the window's right edge, in the order it is placed:
// Command2(1), Command2(8), Text1(4), Command2(2), Text1(5).
std::array<QWidget *, 5> rightColumn(const Form1 &f);
// Places the right column 200 twips from the window's right edge and widens
// the three views up to 200 twips short of the page box.
void placeRightColumn(Form1 &f);

// The main window's resize event: sizes the three views from the window's
// size (height 0.618 of the window's, width up to the right column) and
// places the right column at the right edge and the lower controls below the
// views. Inert until start-up has finished and while the window is minimised.
void Form_Resize(Form1 &f);

} // namespace tovaq
