#pragma once

namespace tovaq {

class Form1;

// The mouse handlers of view 1, 2 or 3 (RichTextBox1_MouseDown and so on).
// x and y are twips inside the view. A right-button press shows the popup
// menu kong there; the item chosen runs before it returns.
void viewMouseDown(Form1 &f, int view, int button, int shift, float x, float y);
void viewMouseUp(Form1 &f, int view);

} // namespace tovaq
