#include "app/PopupMenu.h"

#include "app/Twips.h"

#include <QMenu>

namespace tovaq {

void showPopupMenu(QMenu &menu, QWidget &control, QWidget &place, float x, float y)
{
    // The designed form disabled and enabled the control first, only to keep
    // its own menu away; that menu is off here, and the step would take the
    // focus away and drop a one-line box's selection.
    control.setFocus(Qt::MouseFocusReason);
    const double k = twipsPerPixel(&place);
    menu.exec(place.mapToGlobal(QPointF(x / k, y / k).toPoint()));
}

} // namespace tovaq
