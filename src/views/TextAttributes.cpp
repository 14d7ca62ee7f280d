/*
 * Writes a font and two colours as a run of name:value; pairs, each added through one lambda.
 * Helpers give the colour form, the quoted family and the style name.
 */
#include "views/TextAttributes.h"

#include <QStringList>

namespace tovaq {

namespace {

QString rgb(const QColor &c) { return QStringLiteral("rgb(%1,%2,%3)").arg(c.red()).arg(c.green()).arg(c.blue()); }

// A family name is quoted, with the signs that separate attributes escaped.
QString quotedFamily(QString family)
{
    // The backslash is escaped first, so the backslashes added before later signs are not escaped
    // again: a:b becomes a\:b.
    for (const char *sign : {"\\", ":", ",", "=", ";", "\""})
        family.replace(QLatin1String(sign), QLatin1String("\\") + QLatin1String(sign));
    return u'"' + family + u'"';
}

QString styleName(QFont::Style style)
{
    switch (style) {
    case QFont::StyleItalic: return QStringLiteral("italic");
    case QFont::StyleOblique: return QStringLiteral("oblique");
    default: return QStringLiteral("normal");
    }
}

} // namespace

QString accessibleAttributes(const QFont &font, const QColor &foreground, const QColor &background)
{
    QString out;
    const auto add = [&out](const char *name, const QString &value) {
        out += QLatin1String(name) + u':' + value + u';';
    };
    // Takes the first family, or family() when the list is empty; an empty name leaves the
    // attribute out.
    const QString family = font.families().value(0, font.family());
    if (!family.isEmpty())
        add("font-family", quotedFamily(family));
    // pointSize() is -1 for a font sized in pixels, and then no size is written.
    if (const int points = font.pointSize(); points > 0)
        add("font-size", QStringLiteral("%1pt").arg(points));
    // Any weight above Normal, such as Medium, is written as bold.
    add("font-weight", font.weight() > QFont::Normal ? QStringLiteral("bold") : QStringLiteral("normal"));
    add("font-style", styleName(font.style()));
    add("text-line-through-type", font.strikeOut() ? QStringLiteral("single") : QStringLiteral("none"));
    if (font.underline()) {
        add("text-underline-style", QStringLiteral("solid"));
        add("text-underline-type", QStringLiteral("single"));
    }
    add("text-position", QStringLiteral("baseline"));
    add("background-color", rgb(background));
    add("color", rgb(foreground));
    return out;
}

} // namespace tovaq
