/*
 * Listens for write notices and shows each one in a warning message box of the window's. Whatever
 * thread the notice comes from, the box is queued to the window's thread and opens under a
 * DialogPause. The listener is held in a WriteNoticeGuard member.
 */
#include "app/WriteNoticeBoxes.h"

#include "app/BusyCursor.h"
#include "platform/Dialogs.h"

#include <QMetaObject>
#include <QWidget>

namespace tovaq {

WriteNoticeBoxes::WriteNoticeBoxes(QWidget &window, Dialogs &dialogs)
    : m_listening([&window, &dialogs](const QString &text) {
          QMetaObject::invokeMethod(
              &window,
              [&window, &dialogs, text] {
                  const DialogPause pause(&window);
                  dialogs.message(text, OkOnly | Exclamation, QStringLiteral("Tovaq"));
              },
              Qt::QueuedConnection);
      })
{
}

} // namespace tovaq
