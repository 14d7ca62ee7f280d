/*
 * Connects the popup menu's copy and paste actions to their handlers in the program state,
 * together with the focus events of boxes 1 and 2 and the focus and mouse events of views 1 to 3.
 * Each handler is passed its index.
 */
#include "app/CopyPaste.h"
#include "app/Form1.h"
#include "app/PopupMenu.h"
#include "app/Wiring.h"

#include <QMenu>

namespace tovaq {

void wirePopup(Form1 &f)
{
    ProgramState &st = f.st;
    QObject::connect(f.copy1, &QAction::triggered, &f, [&st] { copy1_Click(st); });
    QObject::connect(f.paste1, &QAction::triggered, &f, [&st] { paste1_Click(st); });
    for (int i : {1, 2}) {
        BoxSignals *events = f.Text1Events[static_cast<size_t>(i)];
        QObject::connect(events, &BoxSignals::gotFocus, &f, [&st, i] { Text1_GotFocus(st, i); });
        QObject::connect(events, &BoxSignals::lostFocus, &f, [&st, i] { Text1_LostFocus(st, i); });
    }
    for (int i : {1, 2, 3}) {
        RichTextBox *v = f.view(i);
        QObject::connect(&v->events, &BoxSignals::gotFocus, &f, [&st, i] { viewGotFocus(st, i); });
        QObject::connect(&v->events, &BoxSignals::lostFocus, &f, [&st, i] { viewLostFocus(st, i); });
        QObject::connect(
            &v->events, &BoxSignals::mouseDown, &f, [&f, v, i](int button, int shift, float x, float y) {
                // The handler receives the menu as a callable instead of showing it itself, so it
                // decides whether kong appears. x and y are placed relative to the view's
                // viewport.
                RichTextBox_MouseDown(f.st, i, button, shift,
                                      [&f, v, x, y] { showPopupMenu(*f.kong, *v, *v->viewport(), x, y); });
            });
        QObject::connect(&v->events, &BoxSignals::mouseUp, &f, [&st, i] { RichTextBox_MouseUp(st, i); });
    }
}

} // namespace tovaq
