#pragma once

#include "platform/writer/WriteNotices.h"

class QWidget;

namespace tovaq {

class Dialogs;

// Shows what a save came upon (see WriteNotices.h) in a message box of the
// window's, once the window's thread is back in its event loop: saves run on
// worker threads too, and a box must not open in the middle of a step.
class WriteNoticeBoxes {
public:
    WriteNoticeBoxes(QWidget &window, Dialogs &dialogs);

private:
    WriteNoticeGuard m_listening;
};

} // namespace tovaq
