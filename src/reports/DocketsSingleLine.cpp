#include "reports/Dockets.h"

#include "office/Spreadsheets.h"
#include "platform/Numbers.h"
#include "platform/Strings.h"
#include "reports/BatchDriver.h"
#include "reports/DocketParts.h"
#include "state/ProgramState.h"

namespace tovaq {

namespace {

const QString DandocketWord = QStringLiteral("An dandocket");

// One hit row from worksheet row r; true when the unit is in warranty: the
// piece at characters 7 and 8 of its column 16, read as a number, above 13.
// A piece that is no number counts as out of warranty and is shown as it is.
bool fillUnitRow(SpreadsheetSheet &sheet, const RecordCells &rows, qsizetype i, int r)
{
    const QString piece = mid(rows.cell(i, 16), 7, 2);
    const std::optional<double> months = toDouble(piece);
    const bool inWarranty = months && *months > 13;
    sheet.setText(r, 2, rows.upper(i, 11));
    sheet.setText(r, 3, rows.upper(i, 16));
    sheet.setValue(r, 4, CellValue::fromText(inWarranty ? QStringLiteral("质保期内") : piece));
    sheet.setText(r, 5, rows.upper(i, 30));
    sheet.setText(r, 6, rows.cell(i, 31).isEmpty() ? rows.upper(i, 33) : rows.upper(i, 31));
    sheet.setText(r, 7, rows.upper(i, 32));
    if (!sheet.cell(r, 7).isEmpty()) {
        sheet.setText(r, 5, QStringLiteral("器件问题"));
        sheet.setValue(r, 8, CellValue::fromText(QStringLiteral("1")));
    }
    return inWarranty;
}

} // namespace

KeyOutcome excecopy60(ProgramState &st, Dialogs &dialogs, Spreadsheets &spreadsheets)
{
    const RecordCells rows(st);
    const QString order = rows.cell(0, 6);
    if (!st.escboo || !commandInBox(st, DandocketWord) || !(st.matchcount > 0))
        return KeyOutcome::NotWritten;
    const std::unique_ptr<SpreadsheetBook> book = openTemplate(spreadsheets, QStringLiteral("z80.xlsx"));
    if (!book)
        return batchEnds(st); // a missing template is missing for every key
    BatchLock lock(st);
    SpreadsheetSheet &sheet = book->firstSheet();

    double inWarranty = 0;
    for (qsizetype i = 0; i < st.docketrows; ++i)
        if (fillUnitRow(sheet, rows, i, 12 + static_cast<int>(i)))
            inWarranty += 1;
    sheet.setText(7, 2, order);
    sheet.setText(8, 2, rows.cell(0, 4) + QStringLiteral("     ") + rows.cell(0, 5));
    sheet.setText(9, 2, rows.cell(0, 15));
    writeCounts(sheet, st.docketrows, inWarranty);

    return keepDocket(st, dialogs, *book, DandocketWord, rows.cell(0, 15), {order, rows.cell(0, 16)});
}

} // namespace tovaq
