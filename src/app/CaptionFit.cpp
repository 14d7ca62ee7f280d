#include "app/CaptionFit.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>

#include <algorithm>
#include <optional>

namespace tovaq {

namespace {

const double Step = 0.5;
const double Smallest = 5;
const int CursorWidth = 1;
const int LineEditMargin = 2; // the line edit's own margin left and right of its text

// What a control shows as its caption, with the room the style leaves for it.
struct Caption {
    QString text;
    QRectF room;
    bool wrapped = false;
};

QRectF buttonRoom(const QAbstractButton *b)
{
    QStyleOptionButton opt;
    opt.initFrom(b);
    return b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
}

QRectF lineEditRoom(const QLineEdit *e)
{
    QStyleOptionFrame opt;
    opt.initFrom(e);
    opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
    const QRect r = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e);
    const QMargins m = e->textMargins();
    return QRectF(r.marginsRemoved(m)).adjusted(LineEditMargin, 0, -LineEditMargin - CursorWidth, 0);
}

QRectF groupBoxTitleRoom(const QGroupBox *g)
{
    // The title runs along the top edge inside the frame's indents; the frame
    // makes its top as high as the title needs.
    const int indent = g->style()->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, g);
    return QRectF(indent, 0, g->width() - 2 * indent, QWIDGETSIZE_MAX);
}

std::optional<Caption> captionOf(const QWidget *w)
{
    if (const auto *b = qobject_cast<const QAbstractButton *>(w))
        return Caption{b->text(), buttonRoom(b)};
    if (const auto *e = qobject_cast<const QLineEdit *>(w))
        return Caption{e->text(), lineEditRoom(e)};
    if (const auto *l = qobject_cast<const QLabel *>(w))
        return Caption{l->text(),
                       l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin()),
                       l->wordWrap()};
    if (const auto *g = qobject_cast<const QGroupBox *>(w))
        return Caption{g->title(), groupBoxTitleRoom(g)};
    return std::nullopt;
}

// Whether the caption, laid out in the font, shows whole in its room: a
// single line is centred in the room's height, and its ink must lie inside.
bool fits(const QFont &font, const Caption &c, const QWidget *w)
{
    const QFontMetricsF fm(font, w);
    if (c.wrapped) {
        const QRectF used = fm.boundingRect(QRectF(0, 0, c.room.width(), 1e6), Qt::TextWordWrap, c.text);
        return used.width() <= c.room.width() && used.height() <= c.room.height();
    }
    if (fm.horizontalAdvance(c.text) > c.room.width())
        return false;
    const QRectF ink = fm.tightBoundingRect(c.text);
    const qreal baseline = (c.room.height() - fm.height()) / 2 + fm.ascent();
    return baseline + ink.top() >= 0 && baseline + ink.bottom() <= c.room.height();
}

bool symbolsOnly(const QString &text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar ch) { return ch.isSymbol(); });
}

QFont withPoints(QFont f, double points)
{
    f.setPointSizeF(points);
    return f;
}

// The point size at which a caption of symbols is as wide as the design
// fonts draw it (a full em a symbol), or the designed size when it is as wide
// already.
double designedWidthSize(const QFont &font, const Caption &c, const QWidget *w)
{
    const double designed = font.pointSizeF();
    const qreal em = font.pointSizeF() * w->logicalDpiY() / 72.0;
    const qreal target = em * static_cast<qreal>(c.text.size());
    double points = designed;
    while (QFontMetricsF(withPoints(font, points + Step), w).horizontalAdvance(c.text) <= target &&
           fits(withPoints(font, points + Step), c, w))
        points += Step;
    return points;
}

} // namespace

void fitCaption(QWidget *control)
{
    const std::optional<Caption> c = captionOf(control);
    if (!c || c->text.isEmpty() || c->room.isEmpty())
        return;
    QFont font = control->font();
    double points = font.pointSizeF();
    if (points <= 0)
        return;
    if (symbolsOnly(c->text))
        points = designedWidthSize(font, *c, control);
    while (points - Step >= Smallest && !fits(withPoints(font, points), *c, control))
        points -= Step;
    if (points != font.pointSizeF())
        control->setFont(withPoints(font, points));
}

void fitCaptions(QWidget *window)
{
    const QList<QWidget *> controls = window->findChildren<QWidget *>();
    for (QWidget *w : controls)
        fitCaption(w);
}

} // namespace tovaq
