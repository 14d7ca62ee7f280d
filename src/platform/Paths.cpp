/*
 * Finds the program's folders and turns the Windows paths of commands and data into paths under
 * the drives folder or the program folder. Both folders may be set from the environment; mapPath
 * sorts a path by its form and hands the rest to under, which keeps ".." inside the root.
 */
#include "platform/Paths.h"

#include "platform/writer/HiddenNames.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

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

namespace {

// The drive a path from the root ("\\a\\b") is on, as on the machines the
// paths were written for.
constexpr char16_t DefaultDrive = u'c';

bool isSharePath(const QString &path)
{
    // Two leading separators of either kind, "\\" or "//", mark a share.
    return path.size() >= 2 && (path[0] == u'\\' || path[0] == u'/') && (path[1] == u'\\' || path[1] == u'/');
}

// root followed by the parts of rest, cleaned as a rooted path, so ".." never
// climbs above root; a trailing separator stays.
QString under(const QString &root, const QString &rest)
{
    QStringList parts;
    for (const QString &part : rest.split(u'/', Qt::SkipEmptyParts)) {
        if (part == u"..") {
            if (!parts.isEmpty())
                parts.removeLast();
        } else if (part != u".") {
            parts << part;
        }
    }
    const QString mapped = parts.isEmpty() ? root : root + u'/' + parts.join(u'/');
    // under("/d/c", "a/../../b/") gives "/d/c/b/": the second ".." finds nothing left to drop.
    return rest.endsWith(u'/') ? mapped + u'/' : mapped;
}

} // namespace

Failure pathRefusal(const QString &path)
{
    if (isSharePath(path))
        return QStringLiteral("不能使用网络共享路径“%1”，请使用本机的盘符路径。").arg(path);
    return std::nullopt;
}

QString mapPath(const QString &path)
{
    if (isSharePath(path))
        return QString();
    QString p = path;
    p.replace(u'\\', u'/');
    if (p.size() >= 2 && p[1] == u':' && p[0].isLetter())
        return under(drivesFolder() + u'/' + p[0].toLower(), p.mid(2));
    // Tested on the path as given, so "\a" goes to drive c while "/a" passes through below as a
    // native path.
    if (path.startsWith(u'\\'))
        return under(drivesFolder() + u'/' + QChar(DefaultDrive), p);
    if (p.startsWith(u'/'))
        return p;
    return under(programFolder(), p);
}

bool isProgramFolderFile(const QString &path)
{
    const QString folder = QFileInfo(programFolder()).canonicalFilePath();
    // A folder that does not exist has an empty canonical path and so never matches.
    return !folder.isEmpty() && QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath() == folder;
}

QString safeFileName(const QString &name)
{
    QString s = name;
    for (QChar &c : s) {
        const char16_t u = c.unicode();
        if (u == u'/' || u == u'\\' || u == u':' || u < 0x20 || (u >= 0x7F && u <= 0x9F))
            c = u'_';
    }
    // "a..b" becomes "a__b", so no part of the name reads as a parent folder.
    s.replace(QStringLiteral(".."), QStringLiteral("__"));
    if (s.startsWith(StagingPrefix))
        s[0] = u'_';
    return s;
}

QString pickedFolder(const QString &picked)
{
    const qsizetype cut = std::max(picked.lastIndexOf(u'\\'), picked.lastIndexOf(u'/'));
    // No separator gives -1 and so the empty text; "C:\x\f.xls" gives "C:\x\".
    return picked.left(cut + 1);
}

} // namespace tovaq
