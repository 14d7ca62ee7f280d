#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>

namespace tovaq {

QString programFolder()
{
    const QString home = qEnvironmentVariable("TOVAQ_HOME");
    if (!home.isEmpty())
        return QDir::cleanPath(home);
    return QCoreApplication::applicationDirPath();
}

QString programFile(const QString &name) { return programFolder() + u'/' + name; }

QString drivesFolder()
{
    const QString drives = qEnvironmentVariable("TOVAQ_DRIVES");
    if (!drives.isEmpty())
        return QDir::cleanPath(drives);
    return QDir::homePath() + QStringLiteral("/.local/share/tovaq/drives");
}

QString mapPath(const QString &path)
{
    QString p = path;
    p.replace(u'\\', u'/');
    if (p.size() >= 2 && p[1] == u':' && p[0].isLetter()) {
        // The rest is cleaned as a rooted path, so ".." never climbs out of the drive.
        const bool trailing = p.endsWith(u'/');
        QStringList parts;
        for (const QString &part : p.mid(2).split(u'/', Qt::SkipEmptyParts)) {
            if (part == u"..") {
                if (!parts.isEmpty())
                    parts.removeLast();
            } else if (part != u".") {
                parts << part;
            }
        }
        const QString rest = parts.isEmpty() ? QString() : u'/' + parts.join(u'/');
        const QString mapped = drivesFolder() + u'/' + p[0].toLower() + rest;
        return trailing ? mapped + u'/' : mapped;
    }
    if (p.startsWith(u'/'))
        return p;
    return programFolder() + u'/' + p;
}

QString safeFileName(const QString &name)
{
    QString s = name;
    s.replace(u'/', u'_');
    s.replace(u'\\', u'_');
    s.replace(u':', u'_');
    s.replace(QStringLiteral(".."), QStringLiteral("__"));
    return s;
}

} // namespace tovaq
