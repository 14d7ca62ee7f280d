/*
 * Fills the "An bendocket" docket on a copy of z8.xlsx for one own-made part. excecopy6 first
 * writes the cells taken from the first record line, then looks the serial number up with query3.
 * A miss closes the copy unsaved and ends the batch. A hit runs devision1 and reads a new
 * RecordCells for the two order cells before keepDocket saves.
 */
#include "reports/Dockets.h"

#include "office/Spreadsheets.h"
#include "platform/Dialogs.h"
#include "platform/Strings.h"
#include "reports/BatchDriver.h"
#include "reports/DocketParts.h"
#include "reports/DocketTexts.h"
#include "reports/SourceQueries.h"
#include "state/ProgramState.h"
#include "tables/Split.h"

#include <optional>
#include <utility>

namespace tovaq {

namespace {

const QString BendocketWord = QStringLiteral("An bendocket");

using Cell = std::pair<int, int>;

// The cells a docket takes from the serial's line of 3138.txt, emptied first.
const Cell Blanked[] = {{4, 2}, {2, 5}, {5, 2}, {5, 4}, {5, 6},  {6, 2},  {6, 4},
                        {6, 6}, {8, 2}, {8, 4}, {9, 6}, {24, 6}, {24, 2}, {23, 2}};

QString shippingMark(const QString &way)
{
    if (way == QStringLiteral("交包发"))
        return QStringLiteral("B/0");
    if (way == QStringLiteral("批次"))
        return QStringLiteral("P/0");
    if (way == QStringLiteral("交物流"))
        return QStringLiteral("W/0");
    return QString();
}

// The date of column 18: its part before the first blank (all of it when it
// has none), as xsd writes dates.
QString receiptDate(const QString &stamp)
{
    const qsizetype blank = instr(stamp, QStringLiteral(" "));
    // instr counts from 1: "2016/09/22 10:30" has its blank at 11, so "2016/09/22" is kept and xsd
    // makes it 20160922.
    QString date = blank > 0 ? left(stamp, blank - 1) : stamp;
    return xsd(date);
}

// The cells from the serial's first line in 3138.txt.
void fillFromLine(SpreadsheetSheet &sheet, const RecordCells &c)
{
    // Blanked lists fourteen cells. (6,4) is among them because shippingMark may leave it
    // unwritten; (18,2) is not, so a template value there stays when column 30 is empty.
    for (const Cell &cell : Blanked)
        sheet.setText(cell.first, cell.second, QString());
    sheet.setText(2, 5, u'*' + c.upper(0, 15) + u'*');
    sheet.setText(5, 2, c.cell(0, 5));
    sheet.setText(5, 4, c.cell(0, 3));
    sheet.setText(5, 6, telecall(c.cell(0, 4)));
    sheet.setText(6, 2, c.cell(0, 19));
    const QString mark = shippingMark(c.cell(0, 20));
    if (!mark.isEmpty())
        sheet.setText(6, 4, mark);
    sheet.setText(6, 6, receiptDate(c.cell(0, 18)));
    sheet.setText(8, 2, c.cell(0, 10));
    sheet.setText(8, 4, c.cell(0, 9));
    sheet.setText(9, 6, c.upper(0, 15));
    sheet.setText(4, 2, c.upper(0, 14));
    sheet.setText(13, 2, c.cell(0, 16));
    if (!c.cell(0, 30).isEmpty())
        sheet.setText(18, 2, c.cell(0, 30));
    sheet.setText(24, 6, c.cell(0, 22));
    sheet.setText(24, 2, c.cell(0, 28));
    sheet.setText(23, 2, c.cell(0, 32));
}

// A serial number 3137.txt does not hold ends the batch, the docket unsaved.
// An unreadable 3137.txt was named by the look-up already.
KeyOutcome serialMissing(ProgramState &st, Dialogs &dialogs, bool fileRead, const QString &serial)
{
    // When the file was not read, the look-up has already named the problem, so no second message
    // is shown.
    if (fileRead)
        st.X = dialogs.message(QStringLiteral("3137文件中没有此序列号 :") + serial + u'.', OkOnly,
                               QStringLiteral("Tovaq之查询"));
    return batchEnds(st);
}

} // namespace

void excelce6(SpreadsheetSheet &sheet)
{
    const Cell cells[] = {{4, 2}, {2, 5}, {5, 2},  {5, 4},  {5, 6},  {6, 2},  {6, 6}, {8, 2},
                          {8, 4}, {9, 6}, {13, 2}, {18, 2}, {24, 6}, {24, 2}, {23, 2}};
    for (const Cell &cell : cells)
        sheet.setText(cell.first, cell.second, QString());
}

KeyOutcome excecopy6(ProgramState &st, Dialogs &dialogs, Spreadsheets &spreadsheets)
{
    // A matchcount of 0 or less writes nothing.
    if (!st.escboo || !commandInBox(st, BendocketWord) || !(st.matchcount > 0))
        return KeyOutcome::NotWritten;
    const std::unique_ptr<SpreadsheetBook> book = openTemplate(spreadsheets, QStringLiteral("z8.xlsx"));
    if (!book)
        return batchEnds(st); // a missing template is missing for every key
    SpreadsheetSheet &sheet = book->firstSheet();
    const RecordCells line(st);
    fillFromLine(sheet, line);
    // These are kept from the serial's line before the look-up; the order cells later come from a
    // RecordCells made after devision1.
    const QString contact = line.cell(0, 5);
    const QString way = line.cell(0, 20);
    const QString serial = line.cell(0, 15);

    // An empty serial counts as not found without any look-up, and it gets the missing-serial
    // message.
    const std::optional<double> found =
        serial.isEmpty() ? std::optional<double>(0) : query3(st, dialogs, serial, -1);
    if (!found || *found <= 0) {
        // The copy is closed before the batch ends, so nothing is saved.
        book->close();
        return serialMissing(st, dialogs, found.has_value(), serial);
    }
    devision1(st, dialogs);
    const RecordCells order(st);
    sheet.setText(11, 2, order.upper(0, 37));
    sheet.setText(12, 2, order.upper(0, 35));

    return keepDocket(st, dialogs, *book, BendocketWord, order.cell(0, 23),
                      {contact, order.cell(0, 15), way});
}

} // namespace tovaq
