/*
 * Marks long work for the user: BusyCursor repaints the window, then stacks a wait cursor that its
 * destructor undoes; DialogPause stacks an arrow only while an override cursor is set, so a dialog
 * shown mid-work gets a normal pointer; showProgress runs pending non-input events while close
 * requests are refused.
 */
#include "platform/BusyCursor.h"

#include "platform/Memory.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace tovaq {

namespace {

void repaintWindow(QWidget *w)
{
    if (w && w->window()->isVisible())
        w->window()->repaint();
}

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
    // The filter sits on the application, so a close event for any window is refused while queued
    // events run; it is removed before refusal leaves scope.
    app->installEventFilter(&refusal);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers |
                                    QEventLoop::X11ExcludeTimers);
    app->removeEventFilter(&refusal);
}

BusyCursor::BusyCursor(QWidget *window)
{
    repaintWindow(window);
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyCursor::~BusyCursor()
{
    QApplication::restoreOverrideCursor();
    releaseFreedMemory();
}

DialogPause::DialogPause(QWidget *parent)
    : m_parent(parent), m_busy(QApplication::overrideCursor() != nullptr)
{
    if (m_busy)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
}

DialogPause::~DialogPause()
{
    if (m_busy)
        QApplication::restoreOverrideCursor();
    repaintWindow(m_parent);
}

} // namespace tovaq
