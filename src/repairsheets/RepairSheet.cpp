/*
 * Wraps a SpreadsheetSheet for the repair runs: it reads numbers through ccnn, raises a flag when
 * a text doesn't parse as one, and passes writes to the wrapped sheet.
 */
#include "repairsheets/RepairSheet.h"

#include "office/Spreadsheets.h"
#include "tables/NumberHelpers.h"

namespace tovaq {

CellValue RepairSheet::cell(int row, int column) const { return m_sheet.cell(row, column); }

double RepairSheet::number(const QString &text)
{
    // A text ccnn can't read counts as 0 and sets the data error flag.
    const std::optional<double> n = ccnn(text);
    if (!n)
        m_dataError = true;
    return n.value_or(0);
}

double RepairSheet::number(int row, int column)
{
    const CellValue v = cell(row, column);
    // A number cell is used as stored; any other cell goes through its text.
    if (v.kind == CellValue::Number)
        return v.number;
    return number(v.toText());
}

void RepairSheet::setText(int row, int column, const QString &text) { m_sheet.setText(row, column, text); }

void RepairSheet::setLiteral(int row, int column, const QString &text)
{
    // An empty text clears the cell instead of writing an empty literal.
    if (text.isEmpty())
        clear(row, column);
    else
        m_sheet.setValue(row, column, CellValue::fromText(text));
}

void RepairSheet::setNumber(int row, int column, double value) { m_sheet.setNumber(row, column, value); }

void RepairSheet::clear(int row, int column) { m_sheet.setText(row, column, QString()); }

int RepairSheet::lastUsedRow() const { return m_sheet.lastRow(); }

} // namespace tovaq
