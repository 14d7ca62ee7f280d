#pragma once

#include "reports/ReportRuns.h"

#include <QString>

namespace tovaq {

class Dialogs;
class SpreadsheetSheet;
class Spreadsheets;
struct ProgramState;

// The spreadsheet dockets. Each batch writer fills one template of the program
// folder from the key's records, which the tick has just split into the table,
// and saves the docket in the report subfolder tr & F & "\" only when its
// command word stands at the start of the query box; otherwise the filled copy
// is discarded. A template is never written back; one that cannot be opened
// is named in a message and ends the batch. File and folder names built
// from record fields cannot leave tr: their path separators, ":" and ".." are
// replaced.

// Empties rows 13 to 1000, columns 1 to 10 of a docket template's copy before
// it is filled; row 12 and the header above stay.
void excelce2(SpreadsheetSheet &sheet);

// "An docket": the repair docket of one receipt voucher, on z5.xlsx (z6.xlsx
// above 33 lines) while the query box holds "An docket"; with the box edited
// to hold no "An docket", the labelled docket on z2.xlsx (z3.xlsx above 45
// lines), which is filled and not saved. Table columns copys to copyend go to
// the detail rows; column 4 less its first three characters is looked up in
// 3137.txt for the repair-order number.
KeyOutcome excecopy(ProgramState &st, Dialogs &dialogs, Spreadsheets &spreadsheets, int copys = 4,
                    int copyend = 7);

// "An testdocket": z5.xlsx or z6.xlsx filled by the designer window's pairs,
// then the fixed counts and contact cells.
KeyOutcome excecopys(ProgramState &st, Dialogs &dialogs, Spreadsheets &spreadsheets);

// "An dandocket": z80.xlsx, one row a line of 3160.txt with its warranty mark.
KeyOutcome excecopy60(ProgramState &st, Dialogs &dialogs, Spreadsheets &spreadsheets);

// "An bendocket": z8.xlsx for one own-made part, with the repair-order data of
// its serial number in 3137.txt. A serial number 3137.txt lacks is named in a
// message and ends the batch (closing caption " ERROR !"); nothing is saved.
KeyOutcome excecopy6(ProgramState &st, Dialogs &dialogs, Spreadsheets &spreadsheets);

// Empties the fifteen filled cells of a copy of z8.xlsx; nothing calls it.
void excelce6(SpreadsheetSheet &sheet);

// "An wodben": the summary list on z9.xlsx, one row a selected record.
void excecopy7(ProgramState &st, Dialogs &dialogs, Spreadsheets &spreadsheets);

// The docket writers and the summary list in their slots, on the office
// layer's workbooks.
void fillDocketRuns(ReportRuns &runs);

} // namespace tovaq
