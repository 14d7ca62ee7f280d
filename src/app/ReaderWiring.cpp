/*
 * Connects the reader's controls of the main window to their handlers. Each Command1 and Command2
 * button passes its own array index to its click handler under a busy cursor, and the three option
 * buttons call their handlers. Boxes 1 and 2 get mouse handlers for the popup menu and for
 * pasting.
 */
#include "app/BusyCursor.h"
#include "app/Form1.h"
#include "app/PopupMenu.h"
#include "app/Wiring.h"
#include "reader/ReaderButtons.h"

#include <QAbstractScrollArea>
#include <QClipboard>
#include <QGuiApplication>

namespace tovaq {

namespace {

// Mouse-down hands Text1_MouseDown a callback that opens the popup menu at the press point, so the
// handler decides whether the menu shows. Mouse-up hands over the clipboard's current text.
void wireBoxPaste(Form1 &f, int index)
{
    QWidget *box = f.Text1[static_cast<size_t>(index)];
    BoxSignals *events = f.Text1Events[static_cast<size_t>(index)];
    // A multi-line box takes its mouse events on its viewport.
    auto *area = qobject_cast<QAbstractScrollArea *>(box);
    // The menu is placed relative to the widget that actually received the press.
    QWidget *place = area ? area->viewport() : box;
    QObject::connect(
        events, &BoxSignals::mouseDown, box, [&f, box, place, index](int button, int, float x, float y) {
            Text1_MouseDown(f.st, index, button,
                            [&f, box, place, x, y] { showPopupMenu(*f.kong, *box, *place, x, y); });
        });
    QObject::connect(events, &BoxSignals::mouseUp, box, [&f, index](int, int, float, float) {
        Text1_MouseUp(f.st, index, QGuiApplication::clipboard()->text());
    });
}

} // namespace

void wireReader(Form1 &f)
{
    // i is captured by value on each pass, so each button reports its own index.
    for (int i = 0; i < static_cast<int>(f.Command1.size()); ++i)
        QObject::connect(f.Command1[static_cast<size_t>(i)], &QPushButton::clicked, &f,
                         [&f, i] {
                             const BusyCursor busy(&f);
                             Command1_Click(f.st, f.dialogs, i);
                         });
    for (int i = 0; i < static_cast<int>(f.Command2.size()); ++i)
        QObject::connect(f.Command2[static_cast<size_t>(i)], &QPushButton::clicked, &f,
                         [&f, i] {
                             const BusyCursor busy(&f);
                             Command2_Click(f.st, f.dialogs, i);
                         });
    QObject::connect(f.Option1, &QPushButton::clicked, &f, [&f] { Option1_Click(f.st); });
    QObject::connect(f.Option2, &QPushButton::clicked, &f, [&f] { Option2_Click(f.st); });
    QObject::connect(f.Option3, &QPushButton::clicked, &f, [&f] { Option3_Click(f.st); });
    wireBoxPaste(f, 1);
    wireBoxPaste(f, 2);
}

} // namespace tovaq
