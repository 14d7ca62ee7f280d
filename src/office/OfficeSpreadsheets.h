#pragma once

#include "office/Spreadsheets.h"

namespace tovaq {

struct ProgramState;

// The spreadsheet application over the office layer's .xlsx workbooks (and
// legacy .xls through LibreOffice); printing goes through the office layer's
// printer, or into $TOVAQ_PRINT_DIR when that is set.
class OfficeSpreadsheets : public Spreadsheets {
public:
    using Spreadsheets::Spreadsheets;

protected:
    Opened doOpen(const QString &path) override;
};

// A run or a writer on the office layer's workbooks, as the batches and
// commands call it; it answers what the run answers.
template <auto Run> auto onWorkbooks(ProgramState &st, Dialogs &dialogs)
{
    OfficeSpreadsheets spreadsheets(dialogs);
    return Run(st, dialogs, spreadsheets);
}

} // namespace tovaq
