#include "tables/StatisticsWorkbook.h"

#include "office/Workbook.h"
#include "platform/Dialogs.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Strings.h"
#include "state/ProgramState.h"
#include "state/ReportFolder.h"
#include "tables/ResultFiles.h"

#include <limits>
#include <map>
#include <set>
#include <vector>

namespace tovaq {

namespace {

// Opens a workbook; on failure shows the message and gives nothing.
std::unique_ptr<Workbook> openOrReport(Dialogs &dialogs, const QString &path)
{
    Workbook::Opened opened = Workbook::open(path);
    reportFailure(dialogs, opened.error);
    return std::move(opened.book);
}

// Closes saving changes; false (after the message) when the save failed.
bool closeSaving(Dialogs &dialogs, Workbook &book) { return !reportFailure(dialogs, book.close(true)); }

// A cell value as a key under which equal values (as cells compare) meet.
QString matchKey(const CellValue &v)
{
    switch (v.kind) {
    case CellValue::Number: return u'n' + QString::number(v.number == 0 ? 0.0 : v.number, 'g', 17);
    case CellValue::Boolean: return u'b' + QString::number(v.number);
    case CellValue::Error: return u'e' + v.text;
    case CellValue::Text: return u't' + v.text;
    case CellValue::Empty: break;
    }
    return QString();
}

} // namespace

QString statisticsWorkbookPath() { return programFile(QStringLiteral("z1.xlsx")); }

bool excelce(Dialogs &dialogs)
{
    const std::unique_ptr<Workbook> book = openOrReport(dialogs, statisticsWorkbookPath());
    if (!book)
        return false;
    Worksheet &sheet = book->firstWorksheet();
    for (int row = 5; row <= 500; ++row)
        for (int column = 1; column <= 10; ++column)
            if (!sheet.cell(row, column).isEmpty())
                sheet.clear(row, column);
    return closeSaving(dialogs, *book);
}

bool writeStatisticsBlock(ProgramState &st, Dialogs &dialogs, const QStringList &values,
                          const QStringList &counts, std::int16_t &ismexcel, std::int16_t isnexcel,
                          std::int16_t isoexcel)
{
    if (ismexcel + values.size() > std::numeric_limits<std::int16_t>::max()) {
        dialogs.message(QStringLiteral("统计结果从第 %1 行起共 %2 行，超过了第 32767 行，无法写入 %3。")
                            .arg(ismexcel)
                            .arg(values.size())
                            .arg(statisticsWorkbookPath()),
                        OkOnly, QStringLiteral("Tovaq"));
        return false;
    }
    const std::unique_ptr<Workbook> book = openOrReport(dialogs, statisticsWorkbookPath());
    if (!book)
        return false;
    Worksheet &sheet = book->firstWorksheet();
    int row = ismexcel;
    for (qsizetype i = 0; i < values.size(); ++i, ++row) {
        sheet.setText(row, isnexcel, ucase(values[i]));
        sheet.setText(row, isnexcel + isoexcel, counts.value(i));
    }
    if (!closeSaving(dialogs, *book))
        return false;
    ismexcel = static_cast<std::int16_t>(row);
    st.xlnextrow = ismexcel;
    return true;
}

bool excel1(ProgramState &st, Dialogs &dialogs)
{
    const QString chosen = dialogs.openFile(
        QString(), QStringLiteral("excel2007文件*.xls|*.xls|excel2010文件*.xlsx|*.xlsx"), QString());
    if (chosen.isEmpty())
        return true;
    const std::unique_ptr<Workbook> book = openOrReport(dialogs, chosen);
    if (!book)
        return false;
    mergeSecondBlock(book->firstWorksheet(), st.block2start, st.block2end);
    return closeSaving(dialogs, *book);
}

// For each first-block row i in order, every second-block row j whose column
// A equals that of row i (two empty cells being equal) gives row i its count
// (column D; the last such j wins) and is emptied in columns A, B and D. A row
// once emptied thus matches every later first-block row with an empty column
// A. Rows are grouped by value instead of compared pairwise; the result is
// the same.
void mergeSecondBlock(Worksheet &sheet, double block2start, std::int16_t block2end)
{
    const std::optional<std::int32_t> start = toInt32(block2start);
    if (!start || *start <= 5 || *start > block2end - 1)
        return;                                  // one of the two blocks has no row
    std::map<QString, std::vector<int>> byValue; // second-block rows not yet matched, by column A
    std::set<int> emptyRows;                     // second-block rows with column A empty now
    std::vector<int> uncleared;                  // of those, the ones not emptied yet
    for (int j = *start; j <= block2end - 1; ++j) {
        const CellValue a = sheet.cell(j, 1);
        if (a.isEmpty()) {
            emptyRows.insert(j);
            uncleared.push_back(j);
        } else {
            byValue[matchKey(a)].push_back(j);
        }
    }
    const auto take = [&sheet](int j) {
        for (int column : {1, 2, 4})
            sheet.clear(j, column);
    };
    for (int i = 5; i <= *start - 1; ++i) {
        const CellValue a = sheet.cell(i, 1);
        if (a.isEmpty()) {
            if (emptyRows.empty())
                continue;
            const CellValue count = sheet.cell(*emptyRows.rbegin(), 4);
            for (int j : uncleared)
                take(j);
            uncleared.clear();
            sheet.setValue(i, 4, count);
            continue;
        }
        const auto found = byValue.find(matchKey(a));
        if (found == byValue.end())
            continue;
        const CellValue count = sheet.cell(found->second.back(), 4);
        for (int j : found->second) {
            take(j);
            emptyRows.insert(j);
        }
        byValue.erase(found);
        sheet.setValue(i, 4, count);
    }
}

bool excelsaveas(ProgramState &st, Dialogs &dialogs, const QDate &today)
{
    if (reportFailure(dialogs, outputFolderRefusal(st)))
        return false;
    const std::unique_ptr<Workbook> book = openOrReport(dialogs, statisticsWorkbookPath());
    if (!book)
        return false;
    const QString copy = reportFolder(st) + today.toString(QStringLiteral("yyyy-MM-dd")) +
                         QStringLiteral("-Halvek") + QStringLiteral(".xlsx");
    if (reportFailure(dialogs, book->saveAs(copy)))
        return false;
    return closeSaving(dialogs, *book);
}

} // namespace tovaq
