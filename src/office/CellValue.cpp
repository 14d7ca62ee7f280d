/*
 * Turns cell values into the program's text and compares them the way the spreadsheet does.
 */
#include "office/CellValue.h"

#include "platform/Numbers.h"

namespace tovaq {

QString CellValue::toText() const
{
    switch (kind) {
    case Number: return numberText(number);
    case Boolean: return number != 0 ? QStringLiteral("True") : QStringLiteral("False");
    case Text:
    case Error: return text;
    case Empty: break;
    }
    return QString();
}

bool operator==(const CellValue &a, const CellValue &b)
{
    // Empty and "" equal each other and nothing else, before the kinds are compared.
    if (a.isEmpty() || b.isEmpty())
        return a.isEmpty() && b.isEmpty();
    if (a.kind != b.kind)
        return false;
    // Booleans compare by their stored 1 or 0.
    return a.kind == CellValue::Number || a.kind == CellValue::Boolean ? a.number == b.number
                                                                       : a.text == b.text;
}

} // namespace tovaq
