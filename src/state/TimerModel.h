#pragma once

#include <QObject>

namespace tovaq {

// A timer of a window, on or off. The window's QTimer follows it; the ticks are
// plain functions, so the logic and its tests switch timers without widgets.
class TimerModel : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool on)
    {
        if (on == m_enabled)
            return;
        m_enabled = on;
        emit enabledChanged(on);
    }

signals:
    void enabledChanged(bool on);

private:
    bool m_enabled = false;
};

} // namespace tovaq
