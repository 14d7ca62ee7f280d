#include "reports/Dockets.h"

#include "office/Spreadsheets.h"
#include "platform/Strings.h"
#include "reports/DocketParts.h"
#include "reports/DocketTexts.h"
#include "state/ProgramState.h"

namespace tovaq {

namespace {

const QString WodbenWord = QStringLiteral("An wodben");

// A column of the list: one number of a pair "a/b", any other text as it is.
QString listed(const QString &text) { return isNumberPair(text) ? telecall(text) : text; }

void fillListRow(SpreadsheetSheet &sheet, const RecordCells &rows, qsizetype i)
{
    const int r = 2 + static_cast<int>(i);
    sheet.setNumber(r, 1, static_cast<double>(i + 1));
    for (int c = 2; c <= 8; ++c)
        sheet.setText(r, c, listed(rows.upper(i, c)));
    // Columns 5 and 7 add a second field to what the cell now holds.
    sheet.setText(r, 5, sheet.cell(r, 5).toText() + u' ' + rows.upper(i, 18));
    sheet.setText(r, 7, sheet.cell(r, 7).toText() + u' ' + rows.upper(i, 20));
    sheet.setText(r, 9, rows.upper(i, 10));
    sheet.setText(r, 10, rows.upper(i, 32));
    sheet.setText(r, 11, rows.upper(i, 15));
}

} // namespace

void excecopy7(ProgramState &st, Dialogs &dialogs, Spreadsheets &spreadsheets)
{
    if (!st.escboo || !commandInBox(st, WodbenWord))
        return;
    const std::unique_ptr<SpreadsheetBook> book = openTemplate(spreadsheets, QStringLiteral("z9.xlsx"));
    if (!book)
        return;
    SpreadsheetSheet &sheet = book->firstSheet();
    const RecordCells rows(st);
    for (qsizetype i = 0; i < st.docketrows; ++i)
        fillListRow(sheet, rows, i);
    if (commandAtStart(st, WodbenWord)) {
        const QString F = withoutDots(rows.cell(0, 22));
        saveDocket(st, dialogs, *book, F, {F}, QStringLiteral("_汇总.xlsx"));
    }
    book->close();
}

} // namespace tovaq
