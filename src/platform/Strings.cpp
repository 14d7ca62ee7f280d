#include "platform/Strings.h"

#include <algorithm>

namespace tovaq {

QString trimLeftBlanks(const QString &s)
{
    qsizetype i = 0;
    while (i < s.size() && s[i] == u' ')
        ++i;
    return s.mid(i);
}

QString trimRightBlanks(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == u' ')
        --n;
    return s.left(n);
}

QString trimBlanks(const QString &s) { return trimRightBlanks(trimLeftBlanks(s)); }

qsizetype instr(qsizetype start, const QString &hay, const QString &needle)
{
    start = std::max<qsizetype>(start, 1);
    if (hay.isEmpty())
        return 0;
    if (needle.isEmpty())
        return start <= hay.size() + 1 ? start : 0;
    if (start > hay.size())
        return 0;
    return hay.indexOf(needle, start - 1) + 1;
}

qsizetype instrRev(const QString &hay, const QString &needle, qsizetype start)
{
    if (start < 0)
        start = hay.size();
    if (start == 0 || hay.isEmpty() || start > hay.size())
        return 0;
    if (needle.isEmpty())
        return start;
    const qsizetype from = start - needle.size();
    if (from < 0)
        return 0;
    return hay.lastIndexOf(needle, from) + 1;
}

QString mid(const QString &s, qsizetype start, qsizetype length)
{
    start = std::max<qsizetype>(start, 1);
    if (start > s.size() || length == 0)
        return {};
    return length < 0 ? s.mid(start - 1) : s.mid(start - 1, length);
}

QString left(const QString &s, qsizetype n) { return n <= 0 ? QString() : s.left(n); }

QString right(const QString &s, qsizetype n) { return n <= 0 ? QString() : s.right(n); }

QString lcase(const QString &s)
{
    // One character at a time, as the program has always compared; ASCII, the
    // bulk of a table, without the Unicode look-up, written straight into
    // the result.
    QString out(s.size(), Qt::Uninitialized);
    const QChar *from = s.constData();
    QChar *to = out.data();
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t u = from[i].unicode();
        if (u < 0x80)
            to[i] = QChar(u >= u'A' && u <= u'Z' ? char16_t(u + 0x20) : u);
        else
            to[i] = from[i].toLower();
    }
    return out;
}

QString ucase(const QString &s)
{
    QString out = s;
    for (QChar &c : out)
        c = c.toUpper();
    return out;
}

} // namespace tovaq
