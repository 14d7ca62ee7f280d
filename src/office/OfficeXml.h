#pragma once

#include <QByteArray>
#include <QString>

#include <pugixml.hpp>

#include <cstring>
#include <string>

// Helpers for the XML parts of Office Open XML packages. Elements are matched
// by their local name, so parts written with a namespace prefix ("x:row")
// read the same as parts written without one.
namespace tovaq::xml {

// Parses XML the program made itself, keeping whitespace-only text.
bool parse(pugi::xml_document &doc, const QByteArray &bytes);

// A part of a package, parsed in place: the tree points into the part's own
// bytes, so the document keeps them (and frees them after the tree).
struct PartBytes {
    QByteArray bytes;
};
class PartDocument : private PartBytes, public pugi::xml_document {
public:
    // Parses the part's bytes, read in that encoding, keeping
    // whitespace-only text so nothing of it is lost.
    bool parse(QByteArray part, pugi::xml_encoding encoding);
};

// Removes a node and everything under it, leaves first: the XML library
// frees a subtree recursively, which a deeply nested node would take past
// the stack.
void remove(pugi::xml_node node);
// The part as UTF-8 bytes, written without added indentation; a carriage
// return in a text is written as a reference, so it reads back as written.
QByteArray serialize(const pugi::xml_document &doc);

// "x:row" -> "row".
const char *localName(const char *name);
inline bool is(const pugi::xml_node &node, const char *local)
{
    return node.type() == pugi::node_element && std::strcmp(localName(node.name()), local) == 0;
}
// The first child element with that local name.
pugi::xml_node child(const pugi::xml_node &node, const char *local);
// The prefix of an element's name with its colon ("x:"), or "".
std::string prefixOf(const pugi::xml_node &node);
// The root element of a document.
pugi::xml_node root(const pugi::xml_document &doc);

// Sets an attribute, adding it when the element lacks it.
void setAttribute(pugi::xml_node node, const char *name, const char *value);

inline QString text(const pugi::xml_attribute &a) { return QString::fromUtf8(a.value()); }
inline QByteArray utf8(const QString &s) { return s.toUtf8(); }

// Text of a cell or shared string: "_xHHHH_" stands for a character XML
// cannot hold (and "_x005F_" for the underscore that starts such a form).
QString decodeEscapes(const QString &s);
QString encodeEscapes(const QString &s);

} // namespace tovaq::xml
