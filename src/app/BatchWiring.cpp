#include "app/Form1.h"
#include "app/Wiring.h"
#include "reports/BatchDriver.h"

namespace tovaq {

// Timer3 to Timer10 run while their models are on, and each tick goes to the
// batch driver.
void wireBatches(Form1 &f)
{
    for (int timer = FirstBatchTimer; timer <= LastBatchTimer; ++timer) {
        QTimer *t = f.batchTimers[static_cast<size_t>(timer - FirstBatchTimer)];
        QObject::connect(&f.st.ui.batchTimer(timer), &TimerModel::enabledChanged, t,
                         [t](bool on) { on ? t->start() : t->stop(); });
        QObject::connect(t, &QTimer::timeout, &f, [&f, timer] { batchTick(f.st, f.dialogs, f.runs, timer); });
    }
}

} // namespace tovaq
