#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QWidget;

namespace tovaq {

inline const QColor WindowColour(232, 227, 174);
inline const QColor FrameColour(215, 198, 149);

// A designed font: family name, size in points, bold.
QFont designFont(const QString &family, double points, bool bold = true);
// Sets a control's background colour (window, base and button roles).
void setBackground(QWidget *w, const QColor &c);
QColor background(const QWidget *w);
// Loads the font files of the program folder, when present, and maps the
// designed family names onto an installed CJK font where they are missing.
void loadDesignFonts();

} // namespace tovaq
