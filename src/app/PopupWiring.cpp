#include "app/PopupWiring.h"

#include "app/CopyPaste.h"
#include "app/Form1.h"
#include "app/Twips.h"
#include "app/Wiring.h"

#include <QMenu>

namespace tovaq {

void viewMouseDown(Form1 &f, int view, int button, int shift, float x, float y)
{
    if (button == 4 && shift == 2)
        selectWholeText(viewModel(f.st, view));
    if (button == 2) {
        // The menu's items act on the focused control, so the view takes the
        // focus first.
        RichView *v = f.view(view);
        v->setFocus(Qt::MouseFocusReason);
        const double k = twipsPerPixel(v);
        f.kong->exec(v->viewport()->mapToGlobal(QPointF(x / k, y / k).toPoint()));
    }
}

void viewMouseUp(Form1 &f, int view) { copySelection(viewModel(f.st, view)); }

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
        RichView *v = f.view(i);
        QObject::connect(v, &RichView::gotFocus, &f, [&st, i] { viewGotFocus(st, i); });
        QObject::connect(v, &RichView::lostFocus, &f, [&st, i] { viewLostFocus(st, i); });
        QObject::connect(v, &RichView::mouseDown, &f, [&f, i](int button, int shift, float x, float y) {
            viewMouseDown(f, i, button, shift, x, y);
        });
        QObject::connect(v, &RichView::mouseUp, &f, [&f, i] { viewMouseUp(f, i); });
    }
}

} // namespace tovaq
