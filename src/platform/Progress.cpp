/*
 * Lets pending events such as repaints run during a long operation, leaving out user input, while
 * a filter on the whole application refuses every close request meanwhile.
 */
#include "platform/Progress.h"

#include <QCoreApplication>
#include <QEvent>

namespace tovaq {

namespace {

// Refuses every close request while it is installed.
class CloseRefusal : public QObject {
protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() != QEvent::Close)
            return false;
        e->ignore();
        return true;
    }
};

} // namespace

void showProgress()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    CloseRefusal refusal;
    app->installEventFilter(&refusal);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers |
                                    QEventLoop::X11ExcludeTimers);
    // The filter lives on the stack, so it must go before the function returns.
    app->removeEventFilter(&refusal);
}

} // namespace tovaq
