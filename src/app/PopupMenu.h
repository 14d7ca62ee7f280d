#pragma once

class QMenu;
class QWidget;

namespace tovaq {

// Shows the popup menu over a control at a mouse press's place, x and y in
// twips inside `place` (the control or its viewport). The control takes the
// focus first, so the item chosen acts on it; the item runs before this
// returns.
void showPopupMenu(QMenu &menu, QWidget &control, QWidget &place, float x, float y);

} // namespace tovaq
