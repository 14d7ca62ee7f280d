#pragma once

#include <QByteArray>
#include <QString>

#include <pugixml.hpp>

#include <vector>

namespace tovaq {

// The text of a string item (<si> of the shared strings, <is> of an inline
// string): its plain text or its rich-text runs, without phonetic hints.
QString stringItemText(const pugi::xml_node &item);

// The workbook's shared string table. Cells written by the program hold their
// text inline, so the table is only read.
class SharedStrings {
public:
    bool load(const QByteArray &part);
    // The string at index i; the empty text for an index outside the table.
    QString at(qsizetype i) const;

private:
    std::vector<QString> m_items;
};

} // namespace tovaq
