#pragma once

#include <QString>

#include <pugixml.hpp>

#include <vector>

// The package's relationship parts and its content-type list: how one part
// names another.
namespace tovaq::opc {

// The part that lists the content type of every part.
inline const QString ContentTypesPart = QStringLiteral("[Content_Types].xml");

// "xl/workbook.xml" -> "xl/_rels/workbook.xml.rels"; "" (the package) -> "_rels/.rels".
QString relsPartName(const QString &sourcePart);
// A relationship target as a part name: relative to the source part's folder,
// or from the package root when it starts with "/".
QString resolveTarget(const QString &sourcePart, const QString &target);

struct Relationship {
    QString id;
    QString type;
    QString part; // the resolved target; empty for an external target
    pugi::xml_node node;
};
std::vector<Relationship> relationships(const pugi::xml_document &rels, const QString &sourcePart);
// Whether a relationship type names that kind ("worksheet", "officeDocument"),
// in the transitional or the strict namespace.
bool isKind(const QString &type, const char *kind);

// Drops the content-type override of a part ("xl/calcChain.xml").
void removeOverride(pugi::xml_document &contentTypes, const QString &part);

} // namespace tovaq::opc
