#include "app/BusyCursor.h"
#include "app/Form1.h"
#include "app/Wiring.h"
#include "tables/RecordQuery.h"
#include "tables/Split.h"

namespace tovaq {

// The "Esc" buttons run the record query and the "q" buttons the split,
// whatever their index.
void wireQueryButtons(Form1 &f)
{
    for (int i = 0; i < static_cast<int>(f.Command7.size()); ++i)
        QObject::connect(f.Command7[static_cast<size_t>(i)], &QPushButton::clicked, &f,
                         [&f, i] {
                             const BusyCursor busy(&f);
                             Command7_Click(f.st, f.dialogs, i);
                         });
    for (int i = 0; i < static_cast<int>(f.Command8.size()); ++i)
        QObject::connect(f.Command8[static_cast<size_t>(i)], &QPushButton::clicked, &f,
                         [&f, i] {
                             const BusyCursor busy(&f);
                             Command8_Click(f.st, f.dialogs, i);
                         });
}

} // namespace tovaq
