#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace tovaq {

class Dialogs;
class Worksheet;
struct ProgramState;

// The statistics workbook z1.xlsx of the program folder and the steps of
// "An label" that work on its first sheet. Each step opens the workbook, works
// on it and closes it saving its changes. A workbook that cannot be opened or
// saved is reported in a message box naming the file; the step then returns
// false and no file is changed, so the caller can stop the run.

// The statistics workbook's path.
QString statisticsWorkbookPath();

// excelce: empties every non-empty cell of A5:J500.
bool excelce(Dialogs &dialogs);

// The workbook part of `statistics`: `values` are the distinct values of the
// counted column in the order of their first row, `counts` their counts as
// text, as the count lists them. From row ismexcel on, each value goes
// upper-cased into column isnexcel and its count into column isnexcel +
// isoexcel, and ismexcel moves on by one a value; then xlnextrow = ismexcel.
// A block that would end past row 32767 (the row cursor's range) is refused
// with a message and nothing is written.
bool writeStatisticsBlock(ProgramState &st, Dialogs &dialogs, const QStringList &values,
                          const QStringList &counts, std::int16_t &ismexcel, std::int16_t isnexcel,
                          std::int16_t isoexcel);

// excel1: asks for a workbook (a cancelled dialog does nothing and counts as
// done) and merges its second block (rows block2start to block2end - 1) into
// its first (rows 5 to block2start - 1) by the values of column A.
bool excel1(ProgramState &st, Dialogs &dialogs);
// The merge itself, on a sheet.
void mergeSecondBlock(Worksheet &sheet, double block2start, std::int16_t block2end);

// excelsaveas: saves z1.xlsx as tr & the date (year-month-day) & "-Halvek.xlsx",
// replacing a copy saved earlier that day; false after a message when it
// could not, or when the output folder may not be used.
bool excelsaveas(ProgramState &st, Dialogs &dialogs, const QDate &today = QDate::currentDate());

} // namespace tovaq
