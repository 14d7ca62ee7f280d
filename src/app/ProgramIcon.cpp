#include "app/ProgramIcon.h"

#include "app/Look.h"

#include <QPainter>
#include <QPixmap>

namespace tovaq {

namespace {

const QColor Ink(96, 64, 32);
const QColor Glass(255, 255, 255, 110);

// One size of the icon, drawn on a 64 x 64 grid scaled to the size.
QPixmap paintIcon(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 64.0, size / 64.0);

    // The tile.
    p.setPen(QPen(Ink, 2));
    p.setBrush(FrameColour);
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 10, 10);

    // A page with lines of text.
    p.setPen(QPen(Ink, 1.5));
    p.setBrush(WindowColour);
    p.drawRect(QRectF(12, 9, 30, 40));
    p.setPen(QPen(Ink, 3, Qt::SolidLine, Qt::RoundCap));
    for (int line = 0; line < 5; ++line)
        p.drawLine(QPointF(17, 17 + line * 6.5), QPointF(line == 4 ? 29 : 37, 17 + line * 6.5));

    // The magnifying glass over its lower right corner.
    p.setPen(QPen(Ink, 6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(47, 47), QPointF(57, 57));
    p.setPen(QPen(Ink, 4));
    p.setBrush(Glass);
    p.drawEllipse(QPointF(39, 39), 11, 11);
    return pixmap;
}

} // namespace

QIcon programIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(paintIcon(size));
    return icon;
}

} // namespace tovaq
