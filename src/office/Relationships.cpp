/*
 * Names and resolves the parts that one package part points to. relsPartName() finds a part's
 * relationships part, and relationships() lists its entries with their targets turned into part
 * names by resolveTarget(). removeOverride() drops content-type entries.
 */
#include "office/Relationships.h"

#include "office/OfficeXml.h"

#include <QDir>
#include <QUrl>

namespace tovaq::opc {

QString relsPartName(const QString &sourcePart)
{
    // With no slash, lastIndexOf gives -1, so the left side is empty and the whole name goes after
    // "_rels/".
    const qsizetype slash = sourcePart.lastIndexOf(u'/');
    return sourcePart.left(slash + 1) + QStringLiteral("_rels/") + sourcePart.mid(slash + 1) +
           QStringLiteral(".rels");
}

QString resolveTarget(const QString &sourcePart, const QString &target)
{
    // Targets are percent-decoded before they are resolved, so "a%20b.xml" names the part "a
    // b.xml".
    const QString decoded = QUrl::fromPercentEncoding(target.toUtf8());
    if (decoded.startsWith(u'/'))
        return QDir::cleanPath(decoded).mid(1);
    const QString folder = sourcePart.left(sourcePart.lastIndexOf(u'/') + 1);
    // A leading slash is added so that cleanPath folds ".." against the source folder, and is then
    // dropped: "../media/a.png" from "xl/drawings/d.xml" gives "xl/media/a.png".
    QString path = QDir::cleanPath(u'/' + folder + decoded);
    return path.mid(1);
}

std::vector<Relationship> relationships(const pugi::xml_document &rels, const QString &sourcePart)
{
    std::vector<Relationship> out;
    for (pugi::xml_node r = xml::root(rels).first_child(); r; r = r.next_sibling()) {
        if (!xml::is(r, "Relationship"))
            continue;
        // An external target is a URL rather than a part, so its part is left empty.
        const bool external = std::strcmp(r.attribute("TargetMode").value(), "External") == 0;
        const QString target = xml::text(r.attribute("Target"));
        out.push_back({xml::text(r.attribute("Id")), xml::text(r.attribute("Type")),
                       external ? QString() : resolveTarget(sourcePart, target), r});
    }
    return out;
}

bool isKind(const QString &type, const char *kind) { return type.endsWith(u'/' + QString::fromLatin1(kind)); }

void removeOverride(pugi::xml_document &contentTypes, const QString &part)
{
    const QString name = u'/' + part;
    pugi::xml_node types = xml::root(contentTypes);
    for (pugi::xml_node o = types.first_child(); o;) {
        // The next sibling is taken before a match is removed, so every matching override goes;
        // names are compared without regard to case.
        const pugi::xml_node next = o.next_sibling();
        if (xml::is(o, "Override") &&
            xml::text(o.attribute("PartName")).compare(name, Qt::CaseInsensitive) == 0)
            xml::remove(o);
        o = next;
    }
}

} // namespace tovaq::opc
