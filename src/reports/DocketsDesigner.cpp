#include "reports/Dockets.h"

#include "office/Spreadsheets.h"
#include "office/Worksheet.h"
#include "platform/Numbers.h"
#include "reports/BatchDriver.h"
#include "reports/DocketParts.h"
#include "state/ProgramState.h"
#include "tables/NumberHelpers.h"

#include <optional>
#include <vector>

namespace tovaq {

namespace {

const QString TestdocketWord = QStringLiteral("An testdocket");

// A designer box in use: a number of 0 or more, rounded to a whole one. A box
// holding no number is not in use.
std::optional<qint64> inUse(TextBoxModel &box)
{
    const std::optional<double> v = toDouble(box.text());
    if (!v || *v < 0 || *v > 1e9)
        return std::nullopt;
    return static_cast<qint64>(roundHalfEven(*v));
}

bool onSheet(qint64 row, qint64 column)
{
    return row >= 1 && row <= Worksheet::MaxRow && column >= 1 && column <= Worksheet::MaxColumn;
}

// Text1(29..49) and Text2(29..49): worksheet column and table column of the
// dynamic part, one row a hit row from the start row in Text1(28).
void dynamicPart(SpreadsheetSheet &sheet, DesignerModel &d, const RecordCells &rows, double docketrows)
{
    const std::optional<double> start = ccnn(d.text1(28).text());
    if (!start || *start < -1e9 || *start > 1e9)
        return;
    struct Pair {
        qint64 sheetColumn, tableColumn;
    };
    std::vector<Pair> pairs;
    for (int j = 29; j <= 49; ++j) {
        const std::optional<qint64> column = inUse(d.text1(j));
        const std::optional<qint64> tableColumn = inUse(d.text2(j));
        if (column && tableColumn && onSheet(1, *column))
            pairs.push_back({*column, *tableColumn});
    }
    const qint64 first = static_cast<qint64>(roundHalfEven(*start));
    for (qsizetype s = 0; s < docketrows && !pairs.empty(); ++s) {
        const qint64 row = first + s;
        if (!onSheet(row, 1))
            continue;
        for (const Pair &p : pairs) {
            const QString v = rows.cell(s, p.tableColumn);
            if (!v.isEmpty())
                sheet.setText(static_cast<int>(row), static_cast<int>(p.sheetColumn), v);
        }
    }
}

// The fourteen static pairs k = 0, 2, ... 26: worksheet cell (Text1(k),
// Text1(k + 1)) takes table cell (Text2(k), Text2(k + 1)).
void staticPart(SpreadsheetSheet &sheet, DesignerModel &d, const RecordCells &rows)
{
    for (int k = 0; k <= 26; k += 2) {
        const std::optional<qint64> row = inUse(d.text1(k)), column = inUse(d.text1(k + 1));
        const std::optional<qint64> tableRow = inUse(d.text2(k)), tableColumn = inUse(d.text2(k + 1));
        if (!row || !column || !tableRow || !tableColumn || !onSheet(*row, *column))
            continue;
        const QString v = rows.cell(*tableRow, *tableColumn);
        if (!v.isEmpty())
            sheet.setText(static_cast<int>(*row), static_cast<int>(*column), v);
    }
}

} // namespace

KeyOutcome excecopys(ProgramState &st, Dialogs &dialogs, Spreadsheets &spreadsheets)
{
    if (!st.escboo || !commandInBox(st, TestdocketWord))
        return KeyOutcome::NotWritten;
    const std::unique_ptr<SpreadsheetBook> book = openTemplate(
        spreadsheets, st.matchcount > 33 ? QStringLiteral("z6.xlsx") : QStringLiteral("z5.xlsx"));
    if (!book)
        return batchEnds(st); // a missing template is missing for every key
    BatchLock lock(st);
    SpreadsheetSheet &sheet = book->firstSheet();
    excelce2(sheet);

    const RecordCells rows(st);
    DesignerModel &d = designer(st);
    dynamicPart(sheet, d, rows, st.docketrows);
    staticPart(sheet, d, rows);
    // The fixed cells come last and win over any designer pair on them.
    writeCounts(sheet, st.totalcount, st.totalcount - st.matchcount);
    sheet.setText(8, 2, rows.cell(0, 19) + QStringLiteral("     ") + rows.cell(0, 20));

    QString voucher = rows.cell(0, 16);
    if (st.matchcount > 68)
        voucher += QStringLiteral("Halvek");
    return keepDocket(st, dialogs, *book, TestdocketWord, rows.cell(0, 24), {voucher, rows.cell(0, 17)});
}

} // namespace tovaq
