#pragma once

class QWidget;

// The busy cursor of an operation started by a button or a key.
namespace tovaq {

// While it lives the program shows the busy cursor; the window is repainted
// first, so it shows the pressed button and no leftover of a closed dialog
// while the operation runs. Nested ones share the one cursor. At its end the
// memory the operation freed beyond what is kept for reuse goes back to the
// system, and the rest once the program is idle again.
class BusyCursor {
public:
    explicit BusyCursor(QWidget *window);
    ~BusyCursor();
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

// A dialog shown in the middle of an operation: the normal cursor while it is
// open, and when it closes the window beneath it repainted before the
// operation goes on.
class DialogPause {
public:
    explicit DialogPause(QWidget *parent);
    ~DialogPause();
    DialogPause(const DialogPause &) = delete;
    DialogPause &operator=(const DialogPause &) = delete;

private:
    QWidget *m_parent;
    bool m_busy;
};

} // namespace tovaq
