/*
 * Provides the shared look helpers: fonts built from a family and a fractional point size,
 * palette-based background colours, and start-up font loading. The loading maps the designed
 * family names onto an installed CJK family when they are missing.
 */
#include "app/Look.h"

#include "platform/Paths.h"

#include <QFile>
#include <QFontDatabase>
#include <QWidget>

namespace tovaq {

QFont designFont(const QString &family, double points, bool bold)
{
    QFont f(family);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

void setBackground(QWidget *w, const QColor &c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    p.setColor(QPalette::Base, c);
    p.setColor(QPalette::Button, c);
    w->setPalette(p);
    // Without auto-fill a child widget does not paint its Window colour, so the palette change
    // alone would not show.
    w->setAutoFillBackground(true);
}

QColor background(const QWidget *w) { return w->palette().color(QPalette::Window); }

void loadDesignFonts()
{
    // The font files are loaded in-process from the program folder; they are
    // never moved into a system folder.
    for (const char *file : {"STXINWEI.TTF", "msyh.ttf"}) {
        const QString path = programFile(QString::fromLatin1(file));
        if (QFile::exists(path))
            QFontDatabase::addApplicationFont(path);
    }
    const QStringList installed = QFontDatabase::families();
    QStringList cjk;
    for (const char *name :
         {"WenQuanYi Micro Hei", "Noto Sans CJK SC", "Noto Serif CJK SC", "AR PL UMing CN"})
        if (installed.contains(QString::fromLatin1(name)))
            cjk << QString::fromLatin1(name);
    // When no listed CJK family is installed, no substitution is made and Qt picks its own
    // fallback for the designed names.
    if (cjk.isEmpty())
        return;
    for (const char *designed : {"华文新魏", "微软雅黑", "宋体", "@GulimChe"}) {
        const QString name = QString::fromUtf8(designed);
        if (!installed.contains(name))
            QFont::insertSubstitutions(name, cjk);
    }
}

} // namespace tovaq
