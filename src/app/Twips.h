#pragma once

#include <QRectF>

class QWidget;

// Places and sizes in twips, kept exactly (as single-precision numbers) on
// each control and applied to the widget in pixels: 1440 twips an inch at the
// screen's logical dpi, 15 twips a pixel at 96 dpi.
namespace tovaq {

double twipsPerPixel(const QWidget *w = nullptr);

QRectF twipsGeometry(const QWidget *w);
void setTwipsGeometry(QWidget *w, const QRectF &r);

float tLeft(const QWidget *w);
float tTop(const QWidget *w);
float tWidth(const QWidget *w);
float tHeight(const QWidget *w);
void setTLeft(QWidget *w, float v);
void setTTop(QWidget *w, float v);
void setTWidth(QWidget *w, float v);
void setTHeight(QWidget *w, float v);
void placeTwips(QWidget *w, float left, float top, float width, float height);

// A top-level window after a resize: its kept twips stay exact while they
// still give the window's pixel size (the program set the size itself); a
// size the user or the window system gave is taken over in twips.
void takeWindowSize(QWidget *w);

} // namespace tovaq
