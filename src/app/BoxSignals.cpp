/*
 * Turns Qt mouse and focus events into the form the program's handlers take: a numeric button
 * code, a numeric shift code and a position in twips. It then emits them as BoxSignals signals,
 * dropping focus changes caused by a popup menu.
 */
#include "app/BoxSignals.h"

#include "app/Twips.h"

#include <QFocusEvent>
#include <QMouseEvent>

namespace tovaq {

int buttonCode(Qt::MouseButton b)
{
    // Any other button, such as the back or forward button, gives 0.
    switch (b) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

int shiftCode(Qt::KeyboardModifiers m)
{
    // Each modifier adds its own bit, so Ctrl with Shift gives 2 | 1 = 3; Meta and other modifiers
    // are not counted.
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) |
           (m & Qt::AltModifier ? 4 : 0);
}

namespace {

float twipsX(const QWidget *w, const QMouseEvent *e)
{
    // The event position is in pixels relative to the box, and it is scaled by that box's twips
    // per pixel.
    return static_cast<float>(e->position().x() * twipsPerPixel(w));
}
float twipsY(const QWidget *w, const QMouseEvent *e)
{
    return static_cast<float>(e->position().y() * twipsPerPixel(w));
}

// A popup menu opening over a control and closing again leaves the focus
// where it was: no focus event of the program's own.
bool movesFocus(const QFocusEvent *e) { return e->reason() != Qt::PopupFocusReason; }

} // namespace

void BoxSignals::forwardPress(const QWidget *box, const QMouseEvent *e)
{
    emit mouseDown(buttonCode(e->button()), shiftCode(e->modifiers()), twipsX(box, e), twipsY(box, e));
}

void BoxSignals::forwardRelease(const QWidget *box, const QMouseEvent *e)
{
    emit mouseUp(buttonCode(e->button()), shiftCode(e->modifiers()), twipsX(box, e), twipsY(box, e));
}

void BoxSignals::forwardFocus(const QFocusEvent *e, bool in)
{
    // A popup's focus change is dropped whole, so neither gotFocus nor lostFocus is emitted.
    if (!movesFocus(e))
        return;
    if (in)
        emit gotFocus();
    else
        emit lostFocus();
}

} // namespace tovaq
