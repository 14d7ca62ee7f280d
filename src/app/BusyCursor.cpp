/*
 * Implements BusyCursor as a wait cursor pushed onto Qt's override cursor stack in the constructor
 * and popped in the destructor. DialogPause pushes an arrow cursor over it, but only while some
 * override cursor is active.
 */
#include "app/BusyCursor.h"

#include "platform/Memory.h"

#include <QApplication>
#include <QWidget>

namespace tovaq {

namespace {

void repaintWindow(QWidget *w)
{
    // A null widget or a hidden window is left unpainted.
    if (w && w->window()->isVisible())
        w->window()->repaint();
}

} // namespace

BusyCursor::BusyCursor(QWidget *window)
{
    repaintWindow(window);
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyCursor::~BusyCursor()
{
    QApplication::restoreOverrideCursor();
    releaseFreedMemory();
    releaseFreedMemoryWhenIdle();
}

DialogPause::DialogPause(QWidget *parent)
    : m_parent(parent), m_busy(QApplication::overrideCursor() != nullptr)
{
    // m_busy records whether an arrow cursor was pushed, so the destructor pops only that one.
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
