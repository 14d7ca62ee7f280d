#pragma once

#include <QColor>
#include <QFont>
#include <QString>

namespace tovaq {

// The attributes of a stretch of text in the names and forms a standard Qt
// text widget gives assistive technology, for example
// font-family:"Sans";font-size:12pt;font-weight:bold;...;color:rgb(255,0,0);
QString accessibleAttributes(const QFont &font, const QColor &foreground, const QColor &background);

} // namespace tovaq
