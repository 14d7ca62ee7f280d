#pragma once

#include "office/OfficeXml.h"

#include <QString>

#include <pugixml.hpp>

#include <vector>

namespace tovaq {

class OfficePackage;

// The text of a string item (<si> of the shared strings, <is> of an inline
// string): its plain text or its rich-text runs, without phonetic hints.
QString stringItemText(const pugi::xml_node &item);

// The workbook's shared string table. Cells written by the program hold their
// text inline, so the table is only read. It keeps its parsed part and the
// place of each item in it, and makes an item's text when a cell asks for
// it: the part's own bytes are the table's only copy of its texts.
class SharedStrings {
public:
    bool load(OfficePackage &package, const QString &part);
    // The string at index i; the empty text for an index outside the table.
    QString at(qsizetype i) const;

private:
    xml::PartDocument m_doc;
    std::vector<pugi::xml_node> m_items;
};

} // namespace tovaq
