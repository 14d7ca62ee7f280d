#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace tovaq {

// The time of day the program reads for its captions and run times. It follows
// the system clock unless a test has set it.
class Clock {
public:
    QDateTime now() const { return m_set ? *m_set : QDateTime::currentDateTime(); }
    // From now on the clock stands at `at` until it is set or advanced again.
    void set(const QDateTime &at) { m_set = at; }
    void advance(qint64 seconds) { m_set = now().addSecs(seconds); }
    // Back to the system clock.
    void follow() { m_set.reset(); }

private:
    std::optional<QDateTime> m_set;
};

// A time of day as the program writes it in captions: 9:05:03, 14:05:09.
inline QString timeText(const QDateTime &at) { return at.time().toString(QStringLiteral("H:mm:ss")); }

} // namespace tovaq
