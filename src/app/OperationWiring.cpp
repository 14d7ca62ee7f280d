#include "app/BusyCursor.h"
#include "app/Form1.h"
#include "app/Wiring.h"
#include "tables/OperationButtons.h"

namespace tovaq {

// The seven frame buttons share one handler that dispatches on the index.
void wireOperationButtons(Form1 &f)
{
    for (int i = 0; i < static_cast<int>(f.Command9.size()); ++i)
        QObject::connect(f.Command9[static_cast<size_t>(i)], &QPushButton::clicked, &f,
                         [&f, i] {
                             const BusyCursor busy(&f);
                             Command9_Click(f.st, f.dialogs, i);
                         });
}

} // namespace tovaq
