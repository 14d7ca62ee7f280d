/*
 * Parses and writes the XML of package parts with pugixml, and matches elements by local name.
 * Parts are parsed in place over bytes that the PartDocument keeps, with the declaration and
 * whitespace-only text kept, and serialize() writes a tree back as raw UTF-8. remove() frees deep
 * subtrees without recursion. The escape pair converts between cell text and its _xHHHH_ form, so
 * that the output of encodeEscapes() decodes back to the same text.
 */
#include "office/OfficeXml.h"

#include <QRegularExpression>

#include <cstring>
#include <sstream>

namespace tovaq::xml {

namespace {

constexpr unsigned ParseOptions = pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata;

} // namespace

bool parse(pugi::xml_document &doc, const QByteArray &bytes)
{
    return doc.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()), ParseOptions,
                           pugi::encoding_utf8);
}

bool PartDocument::parse(QByteArray part, pugi::xml_encoding encoding)
{
    // The old tree is freed before the bytes it points into are replaced.
    reset();
    bytes = std::move(part);
    // Parsed in place: the tree lives inside bytes, so those bytes must stay unchanged for as long
    // as the tree exists.
    return load_buffer_inplace(bytes.data(), static_cast<size_t>(bytes.size()), ParseOptions, encoding);
}

void remove(pugi::xml_node node)
{
    pugi::xml_node n = node;
    for (;;) {
        // Walks down to the deepest last descendant, removes it as a leaf, then climbs one level.
        // For A > B > C it removes C, then B, and ends back at A with no children.
        while (n.last_child())
            n = n.last_child();
        if (n == node)
            break;
        pugi::xml_node up = n.parent();
        up.remove_child(n); // a leaf: freed without recursion
        n = up;
    }
    node.parent().remove_child(node);
}

QByteArray serialize(const pugi::xml_document &doc)
{
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw, pugi::encoding_utf8);
    const std::string s = out.str();
    // Text is written with its carriage returns as they are, and a reader
    // would turn them into line feeds: they go out as references.
    return QByteArray(s.data(), static_cast<qsizetype>(s.size())).replace('\r', "&#13;");
}

const char *localName(const char *name)
{
    const char *colon = std::strchr(name, ':');
    return colon ? colon + 1 : name;
}

pugi::xml_node child(const pugi::xml_node &node, const char *local)
{
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (is(c, local))
            return c;
    return {};
}

std::string prefixOf(const pugi::xml_node &node)
{
    const char *name = node.name();
    const char *colon = std::strchr(name, ':');
    // The length counts the colon too: "x:row" gives the 2 characters "x:".
    return colon ? std::string(name, static_cast<size_t>(colon - name + 1)) : std::string();
}

void setAttribute(pugi::xml_node node, const char *name, const char *value)
{
    pugi::xml_attribute a = node.attribute(name);
    (a ? a : node.append_attribute(name)).set_value(value);
}

pugi::xml_node root(const pugi::xml_document &doc) { return doc.document_element(); }

QString decodeEscapes(const QString &s)
{
    // Returns at once for text that holds no escape.
    if (!s.contains(QStringLiteral("_x")))
        return s;
    static const QRegularExpression form(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString out;
    qsizetype last = 0;
    for (auto it = form.globalMatch(s); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(s).mid(last, m.capturedStart() - last);
        // Each escape becomes one UTF-16 code unit, and the text between matches is copied
        // unchanged, so an _x form without exactly four hex digits stays literal.
        out += QChar(static_cast<char16_t>(m.captured(1).toUInt(nullptr, 16)));
        last = m.capturedEnd();
    }
    out += QStringView(s).mid(last);
    return out;
}

QString encodeEscapes(const QString &s)
{
    static const QRegularExpression form(QStringLiteral("_x[0-9A-Fa-f]{4}_"));
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        const bool control = c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r';
        // An underscore that already starts an _xHHHH_ form is itself escaped, so "_x0041_"
        // becomes "_x005F_x0041_", which decodes back to "_x0041_" rather than to a single
        // character.
        const bool looksEscaped = c == u'_' && form.match(s, i, QRegularExpression::NormalMatch,
                                                          QRegularExpression::AnchorAtOffsetMatchOption)
                                                   .hasMatch();
        if (control || c == 0xFFFE || c == 0xFFFF || looksEscaped)
            out += QStringLiteral("_x") + QString::number(c, 16).toUpper().rightJustified(4, u'0') + u'_';
        else
            out += s[i];
    }
    return out;
}

} // namespace tovaq::xml
