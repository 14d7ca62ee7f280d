/*
 * Keeps each widget's geometry in twips in a dynamic property and applies it in pixels at the
 * screen's logical dpi. A read returns the stored rectangle when there is one, else it converts
 * the widget's pixel geometry. Each setter reads the whole rectangle, changes one side and writes
 * it all back, so the exact twips survive pixel rounding.
 */
#include "app/Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVariant>
#include <QWidget>

#include <cmath>

namespace tovaq {

namespace {

const char *const TwipsProperty = "tovaqTwips";

// Rounds to the nearest pixel: at 96 dpi, 15 twips a pixel, 200 twips is 13.33 and gives 13
// pixels.
int px(double twips, double perPixel) { return static_cast<int>(std::lround(twips / perPixel)); }

} // namespace

double twipsPerPixel(const QWidget *w)
{
    const QScreen *screen = w && w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchX() : 96.0;
    // With no widget or screen the primary screen is used; with no screen or a dpi of zero or
    // less, 96 is assumed, so the divisor is never zero.
    return 1440.0 / (dpi > 0 ? dpi : 96.0);
}

QRectF twipsGeometry(const QWidget *w)
{
    const QVariant v = w->property(TwipsProperty);
    if (v.isValid())
        return v.toRectF();
    const double k = twipsPerPixel(w);
    const QRect g = w->geometry();
    return QRectF(g.x() * k, g.y() * k, g.width() * k, g.height() * k);
}

void setTwipsGeometry(QWidget *w, const QRectF &r)
{
    // Sizes never go negative, whatever a caller computes.
    QRectF t(static_cast<float>(r.x()), static_cast<float>(r.y()),
             std::max(0.0f, static_cast<float>(r.width())), std::max(0.0f, static_cast<float>(r.height())));
    w->setProperty(TwipsProperty, t);
    const double k = twipsPerPixel(w);
    // A top-level window is only resized; the stored rectangle still keeps its x and y.
    if (w->isWindow()) {
        w->resize(px(t.width(), k), px(t.height(), k));
        return;
    }
    w->setGeometry(px(t.x(), k), px(t.y(), k), px(t.width(), k), px(t.height(), k));
}

float tLeft(const QWidget *w) { return static_cast<float>(twipsGeometry(w).x()); }
float tTop(const QWidget *w) { return static_cast<float>(twipsGeometry(w).y()); }
float tWidth(const QWidget *w) { return static_cast<float>(twipsGeometry(w).width()); }
float tHeight(const QWidget *w) { return static_cast<float>(twipsGeometry(w).height()); }

void setTLeft(QWidget *w, float v)
{
    QRectF r = twipsGeometry(w);
    r.moveLeft(v);
    setTwipsGeometry(w, r);
}

void setTTop(QWidget *w, float v)
{
    QRectF r = twipsGeometry(w);
    r.moveTop(v);
    setTwipsGeometry(w, r);
}

void setTWidth(QWidget *w, float v)
{
    QRectF r = twipsGeometry(w);
    r.setWidth(v);
    setTwipsGeometry(w, r);
}

void setTHeight(QWidget *w, float v)
{
    QRectF r = twipsGeometry(w);
    r.setHeight(v);
    setTwipsGeometry(w, r);
}

void placeTwips(QWidget *w, float left, float top, float width, float height)
{
    setTwipsGeometry(w, QRectF(left, top, width, height));
}

void takeWindowSize(QWidget *w)
{
    const double k = twipsPerPixel(w);
    const QRectF kept = twipsGeometry(w);
    // Kept twips that still round to the window's pixel size stay untouched, so program-set sizes
    // don't drift. Example: 9000 twips at 15 a pixel is 600 px; a window the user drags to 640 px
    // stores 9600 and keeps x and y.
    if (px(kept.width(), k) == w->width() && px(kept.height(), k) == w->height())
        return;
    w->setProperty(TwipsProperty, QRectF(kept.x(), kept.y(), static_cast<float>(w->width() * k),
                                         static_cast<float>(w->height() * k)));
}

} // namespace tovaq
