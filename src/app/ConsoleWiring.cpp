#include "app/BusyCursor.h"
#include "app/Form1.h"
#include "app/Wiring.h"
#include "console/KeyDispatcher.h"

namespace tovaq {

// Every character key of the Text1 boxes goes to the console's dispatcher
// before the box takes it; a key it swallows never reaches the box.
void wireConsole(Form1 &f)
{
    for (int i = 0; i < static_cast<int>(f.Text1Events.size()); ++i)
        QObject::connect(f.Text1Events[static_cast<size_t>(i)], &BoxSignals::keyPress, &f,
                         [&f, i](int &keyAscii) {
                             // A key is typed often: no repaint, only the cursor.
                             const BusyCursor busy(nullptr);
                             Text1_KeyPress(f.st, f.dialogs, f.runs, i, keyAscii);
                         });
}

} // namespace tovaq
