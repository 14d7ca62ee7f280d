#include "reports/Dockets.h"

#include "office/Spreadsheets.h"
#include "platform/Numbers.h"
#include "platform/Strings.h"
#include "reports/BatchDriver.h"
#include "reports/DocketParts.h"
#include "reports/SourceQueries.h"
#include "state/ProgramState.h"
#include "tables/Split.h"

#include <optional>

namespace tovaq {

namespace {

const QString DocketWord = QStringLiteral("An docket");
const QString FiveBlanks = QStringLiteral("     ");

// The two layouts of the repair docket.
struct Layout {
    const char *smallTemplate;
    const char *largeTemplate;
    double largeAbove; // lines from which the larger template is taken
    int firstDetailRow;
    int orderRow; // the row of the repair-order cell in column 6
};
const Layout Plain{"z5.xlsx", "z6.xlsx", 33, 12, 8};
const Layout Labelled{"z2.xlsx", "z3.xlsx", 45, 13, 9};

void fillDetail(SpreadsheetSheet &sheet, const RecordCells &rows, double docketrows, int firstRow, int copys,
                int copyend)
{
    for (qsizetype i = 0; i < docketrows; ++i)
        for (int c = copys; c <= copyend; ++c)
            sheet.setText(firstRow + static_cast<int>(i), c - copys + 1, rows.upper(i, c));
}

// The z5/z6 header: values only; the counts as numbers.
void plainHeader(SpreadsheetSheet &sheet, const RecordCells &rows, const ProgramState &st)
{
    sheet.setText(7, 2, rows.cell(0, 8));
    sheet.setText(8, 2, rows.cell(0, 9) + FiveBlanks + rows.cell(0, 10));
    sheet.setText(9, 2, rows.cell(0, 3));
    writeCounts(sheet, st.totalcount, st.totalcount - st.matchcount);
}

// The z2/z3 header: each label joined with its values in column 1.
void labelledHeader(SpreadsheetSheet &sheet, const RecordCells &rows, const ProgramState &st, bool large)
{
    sheet.setText(8, 1, QStringLiteral("客户名称： ") + rows.cell(0, 8));
    sheet.setText(9, 1,
                  QStringLiteral("客户联系人及电话:") + rows.cell(0, 9) + FiveBlanks + rows.cell(0, 10));
    sheet.setText(10, 1, QStringLiteral("收货凭证号:") + rows.cell(0, 3));
    sheet.setText(11, 1,
                  QStringLiteral("返修总台数     ") + numberText(st.totalcount) +
                      QStringLiteral("     保内台数     ") + numberText(st.totalcount - st.matchcount) +
                      QStringLiteral("     保外台数") + QStringLiteral("    ") + numberText(st.matchcount));
    sheet.setText(large ? 81 : 59, 1, QStringLiteral("总金额:             "));
}

// What 3137.txt holds for a serial number: its first line's repair-order
// number (column 12) and date (column 7).
struct RepairOrder {
    QString number;
    QString date;
};

// An empty serial number finds nothing: it would match every line.
std::optional<RepairOrder> lookUpRepairOrder(ProgramState &st, Dialogs &dialogs, const QString &serial)
{
    if (serial.isEmpty())
        return std::nullopt;
    const std::optional<double> found = query3(st, dialogs, serial, -1);
    if (!found || *found <= 0)
        return std::nullopt;
    devision1(st, dialogs);
    const RecordCells line(st);
    return RepairOrder{line.cell(0, 12), line.cell(0, 7)};
}

} // namespace

void excelce2(SpreadsheetSheet &sheet)
{
    for (int r = 13; r <= 1000; ++r)
        for (int c = 1; c <= 10; ++c)
            if (!sheet.cell(r, c).isEmpty())
                sheet.setText(r, c, QString());
}

KeyOutcome excecopy(ProgramState &st, Dialogs &dialogs, Spreadsheets &spreadsheets, int copys, int copyend)
{
    if (!st.escboo)
        return KeyOutcome::NotWritten;
    // The labelled layout serves a box edited to hold no "An docket" while the batch runs.
    const bool plain = commandInBox(st, DocketWord);
    const Layout &layout = plain ? Plain : Labelled;
    const bool large = st.matchcount > layout.largeAbove;
    const std::unique_ptr<SpreadsheetBook> book =
        openTemplate(spreadsheets, QString::fromUtf8(large ? layout.largeTemplate : layout.smallTemplate));
    if (!book)
        return batchEnds(st); // a missing template is missing for every key
    std::optional<BatchLock> lock;
    if (plain)
        lock.emplace(st);
    SpreadsheetSheet &sheet = book->firstSheet();
    excelce2(sheet);

    const RecordCells rows(st);
    fillDetail(sheet, rows, st.docketrows, layout.firstDetailRow, copys, copyend);
    if (plain)
        plainHeader(sheet, rows, st);
    else
        labelledHeader(sheet, rows, st, large);
    QString voucher = rows.cell(0, 3);
    if (st.matchcount > 68)
        voucher += QStringLiteral("Halvek");
    const QString ownDate = rows.cell(0, 7);

    const std::optional<RepairOrder> order = lookUpRepairOrder(st, dialogs, mid(rows.cell(0, 4), 4));
    if (order)
        sheet.setText(layout.orderRow, 6, order->number);
    if (plain)
        return keepDocket(st, dialogs, *book, DocketWord, order ? order->date : ownDate,
                          {voucher, order ? order->number : QString()});
    // The labelled docket has no name of its own to be saved under, and is not counted.
    book->close();
    return KeyOutcome::NotWritten;
}

} // namespace tovaq
