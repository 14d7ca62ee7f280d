/*
 * Small text helpers the dockets use for dates, phone pairs and padded columns.
 */
#include "reports/DocketTexts.h"

#include "platform/CodePage.h"
#include "platform/Strings.h"

#include <QStringList>

#include <algorithm>

namespace tovaq {

QString xsd(QString &da)
{
    static const QString Separators = QStringLiteral("-./\\");
    const bool divided = std::any_of(da.cbegin(), da.cend(), [](QChar c) { return Separators.contains(c); });
    // Positions here count from 1: "20160922" gives 2016, 09 and 22, joined as 2016-09-22.
    if (!divided && da.size() >= 6)
        da = left(da, 4) + u'-' + mid(da, 5, 2) + u'-' + mid(da, 7);
    QString result;
    for (const QChar c : da)
        if (c != u'.' && c != u'/' && c != u'\\')
            result += c;
    return result;
}

QString telecall(const QString &tcalls)
{
    const qsizetype p = instr(tcalls, QStringLiteral("/"));
    // instr gives 0 when there is no "/"; for "12/34" it gives 3, and the left side is "12".
    if (p == 0)
        return tcalls;
    if (tcalls.startsWith(u'0'))
        return mid(tcalls, p + 1);
    return left(tcalls, p - 1);
}

bool isNumberPair(const QString &text)
{
    const QStringList sides = text.split(u'/');
    // A text with three sides, such as 2016/09/22, fails here.
    if (sides.size() != 2)
        return false;
    for (const QString &side : sides) {
        bool digit = false;
        for (const QChar c : side) {
            if (c.isDigit())
                digit = true;
            else if (!QStringLiteral(" -+()").contains(c))
                return false;
        }
        if (!digit)
            return false;
    }
    return true;
}

QString tiaozhen(QString &tzs, double tzna)
{
    tzs = trimBlanks(tzs);
    double width = 0;
    for (const QChar c : tzs) {
        const int code = charCode(c);
        // Any character whose code falls outside 1 to 127 counts 2, so "ab" plus one such
        // character has a width of 4.
        width += code >= 1 && code <= 127 ? 1 : 2;
    }
    if (width >= tzna)
        return tzs;
    // The shortfall is truncated: tzna 7.5 with width 4 adds 3 blanks.
    return tzs + QString(static_cast<qsizetype>(tzna - width), u' ');
}

} // namespace tovaq
