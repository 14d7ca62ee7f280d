#pragma once

#include "office/CellValue.h"
#include "office/OfficeXml.h"

#include <QByteArray>
#include <QString>

#include <pugixml.hpp>

#include <map>
#include <optional>
#include <vector>

namespace tovaq {

class CellStyles;
class OfficePackage;
class SharedStrings;

// One worksheet of an open workbook: its cells read and written by row and
// column, both from 1. Writes keep each cell's format; a cell written past the
// sheet's edge is refused and the refusal is reported when the workbook is saved.
class Worksheet {
public:
    static constexpr int MaxRow = 1048576;
    static constexpr int MaxColumn = 16384;

    Worksheet(QString name, QString part, const SharedStrings &strings, const CellStyles &styles);
    Worksheet(const Worksheet &) = delete;
    Worksheet &operator=(const Worksheet &) = delete;

    const QString &name() const { return m_name; }

    CellValue cell(int row, int column) const;
    // A text written into the cell: stored as a number only when the number
    // prints as the very same text ("12345", not "007" or "1.50") and the
    // cell is not formatted as Text, so no written character is lost; the
    // empty text empties the cell.
    void setText(int row, int column, const QString &text);
    void setNumber(int row, int column, double value);
    // Stores a value as it is, as when one cell's value is copied to another.
    void setValue(int row, int column, const CellValue &value);
    // Removes the value and formula and keeps the cell's format.
    void clear(int row, int column);

    // The last row that holds a cell element; 0 for an empty sheet.
    int lastRow() const { return m_rows.empty() ? 0 : m_rows.rbegin()->first; }

private:
    friend class Workbook;
    struct Row {
        pugi::xml_node node;
        std::map<int, pugi::xml_node> cells;
    };
    struct ColumnStyle {
        int min, max, style;
    };

    // Reads the sheet's part; the reason, naming the sheet, when it cannot.
    std::optional<QString> load(OfficePackage &package);
    QByteArray bytes();
    const QString &part() const { return m_part; }
    bool changed() const { return m_changed; }
    void markSaved() { m_changed = false; }
    const std::optional<QString> &writeError() const { return m_writeError; }

    std::optional<QString> indexRows(pugi::xml_node sheetData);
    std::optional<QString> indexCells(pugi::xml_node row, int r, Row &slot);
    bool inRange(int row, int column);
    const pugi::xml_node *find(int row, int column) const;
    pugi::xml_node cellNode(int row, int column);
    Row &rowSlot(int row);
    int inheritedStyle(int column, const pugi::xml_node &rowNode) const;
    bool isTextFormatted(int row, int column) const;
    void releaseSharedFormula(const pugi::xml_node &cell);
    void dropContent(pugi::xml_node cell);
    pugi::xml_node appendValueChild(pugi::xml_node cell, const char *local);
    void setInlineText(int row, int column, const QString &text);
    void setTypedValue(int row, int column, const char *type, const QString &v);
    void updateDimension();

    QString m_name;
    QString m_part;
    const SharedStrings &m_strings;
    const CellStyles &m_styles;
    xml::PartDocument m_doc;
    pugi::xml_node m_sheetData;
    std::string m_prefix;
    std::map<int, Row> m_rows;
    std::vector<ColumnStyle> m_columnStyles;
    bool m_changed = false;
    std::optional<QString> m_writeError;
};

} // namespace tovaq
