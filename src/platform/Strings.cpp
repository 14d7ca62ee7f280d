/*
 * Holds string helpers with 1-based positions that clip out-of-range arguments instead of failing,
 * plus blank trimming and case mapping one UTF-16 unit at a time. Lower-casing goes through a
 * 65536-entry table built once on first use, which lcase, lowerCaseUnits and lowerUnit all read,
 * so they always agree.
 */
#include "platform/Strings.h"

#include <algorithm>
#include <vector>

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
    // A start below 1 counts as 1, and an empty hay finds nothing, even an empty needle: instr(0,
    // "abc", "") gives 1, instr(4, "abc", "") gives 4, and instr(1, "", "") gives 0.
    start = std::max<qsizetype>(start, 1);
    if (hay.isEmpty())
        return 0;
    if (needle.isEmpty())
        return start <= hay.size() + 1 ? start : 0;
    if (start > hay.size())
        return 0;
    // indexOf gives -1 when absent, so adding 1 yields 0; instr(2, "abcb", "b") searches from
    // index 1 and gives 2.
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
    // The match must end at or before position start: instrRev("abcab", "ab", 5) searches from
    // index 3 and gives 4, while a start of 4 searches from index 2 and gives 1.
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
    // QString::mid clips a length past the end, so mid("abc", 0, 5) gives "abc".
    return length < 0 ? s.mid(start - 1) : s.mid(start - 1, length);
}

QString left(const QString &s, qsizetype n) { return n <= 0 ? QString() : s.left(n); }

QString right(const QString &s, qsizetype n) { return n <= 0 ? QString() : s.right(n); }

const char16_t *lowerUnits()
{
    // One character at a time, as the program has always compared.
    static const std::vector<char16_t> table = [] {
        // The table has one slot for every char16_t value, so indexing it with any unit stays in
        // range.
        std::vector<char16_t> t(0x10000);
        for (char32_t u = 0; u < 0x10000; ++u)
            t[u] = QChar(static_cast<char16_t>(u)).toLower().unicode();
        return t;
    }();
    return table.data();
}

void lowerCaseUnits(QStringView text, char16_t *to)
{
    const char16_t *from = text.utf16();
    const char16_t *lower = lowerUnits();
    for (qsizetype i = 0; i < text.size(); ++i)
        to[i] = lower[from[i]];
}

QString lcase(const QString &s)
{
    QString out(s.size(), Qt::Uninitialized);
    lowerCaseUnits(s, reinterpret_cast<char16_t *>(out.data()));
    return out;
}

QString ucase(const QString &s)
{
    QString out = s;
    // toUpper on each unit alone leaves the length unchanged, as lcase does.
    for (QChar &c : out)
        c = c.toUpper();
    return out;
}

} // namespace tovaq
