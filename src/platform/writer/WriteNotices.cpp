/*
 * Keeps one listener for the whole process behind a mutex. A guard swaps its listener in and, when
 * it ends, swaps the previous one back, so guards nested on one thread restore in reverse order.
 */
#include "platform/writer/WriteNotices.h"

#include <QDebug>

#include <mutex>
#include <utility>

namespace tovaq {

namespace {

struct Listener {
    std::mutex lock;
    WriteNoticeListener tell;
};

Listener &listener()
{
    static Listener one;
    return one;
}

// The listener before.
WriteNoticeListener setListener(WriteNoticeListener tell)
{
    const std::lock_guard lock(listener().lock);
    return std::exchange(listener().tell, std::move(tell));
}

} // namespace

void tellWriteNotice(const QString &text)
{
    // The listener runs with the lock held, so it must not tell a notice or make a guard itself.
    const std::lock_guard lock(listener().lock);
    if (listener().tell)
        listener().tell(text);
    else
        qWarning().noquote() << text;
}

WriteNoticeGuard::WriteNoticeGuard(WriteNoticeListener listener) : m_before(setListener(std::move(listener)))
{
}

WriteNoticeGuard::~WriteNoticeGuard() { setListener(std::move(m_before)); }

} // namespace tovaq
