/*
 * Reads a shared string table and makes texts on demand: load keeps the parsed part in m_doc and
 * each si node in m_items, which point into it, and at() rebuilds an item's text from its node on
 * every call.
 */
#include "office/SharedStrings.h"

#include "office/OfficePackage.h"
#include "office/OfficeXml.h"

namespace tovaq {

QString stringItemText(const pugi::xml_node &item)
{
    QString out;
    // Only direct t children and the t of each r run are read, so any other child adds nothing to
    // the text.
    for (pugi::xml_node c = item.first_child(); c; c = c.next_sibling()) {
        if (xml::is(c, "t"))
            out += QString::fromUtf8(c.text().get());
        else if (xml::is(c, "r"))
            out += QString::fromUtf8(xml::child(c, "t").text().get());
    }
    return xml::decodeEscapes(out);
}

bool SharedStrings::load(OfficePackage &package, const QString &part)
{
    m_items.clear();
    if (!package.parsePart(m_doc, part))
        return false;
    for (pugi::xml_node si = xml::root(m_doc).first_child(); si; si = si.next_sibling())
        if (xml::is(si, "si"))
            m_items.push_back(si);
    return true;
}

QString SharedStrings::at(qsizetype i) const
{
    return i >= 0 && i < static_cast<qsizetype>(m_items.size()) ? stringItemText(m_items[static_cast<size_t>(i)])
                                                                 : QString();
}

} // namespace tovaq
