#pragma once

#include "office/CellValue.h"

#include <QString>

namespace tovaq {

class SpreadsheetSheet;

// The worksheet of the workbook in hand, as the repair runs see it: cells read
// afresh and written one at a time, rows and columns from 1. It also keeps
// whether a cell that must hold a number held a text, so that the run can end
// its closing caption in " ERROR !" and still go on.
class RepairSheet {
public:
    explicit RepairSheet(SpreadsheetSheet &sheet) : m_sheet(sheet) {}

    CellValue cell(int row, int column) const;
    QString text(int row, int column) const { return cell(row, column).toText(); }
    bool holdsValue(int row, int column) const { return !cell(row, column).isEmpty(); }
    // ccnn of the cell's text; a text that is no number counts as 0 and is noted.
    double number(int row, int column);
    // ccnn of a text from elsewhere (a record field, a quantity), noted the same way.
    double number(const QString &text);

    // A text as typed: a number text becomes a number.
    void setText(int row, int column, const QString &text);
    // A text kept as text, whatever it reads as.
    void setLiteral(int row, int column, const QString &text);
    void setNumber(int row, int column, double value);
    // Empties a cell and keeps its format.
    void clear(int row, int column);
    // The last row that holds any cell; 0 for an empty sheet.
    int lastUsedRow() const;

    bool dataError() const { return m_dataError; }
    void noteDataError() { m_dataError = true; }

private:
    SpreadsheetSheet &m_sheet;
    bool m_dataError = false;
};

} // namespace tovaq
