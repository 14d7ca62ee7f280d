#pragma once

#include "reports/Spreadsheets.h"

namespace tovaq {

// The spreadsheet application over the office layer's .xlsx workbooks (and
// legacy .xls through LibreOffice); printing goes through the office layer's
// printer, or into $TOVAQ_PRINT_DIR when that is set.
class OfficeSpreadsheets : public Spreadsheets {
public:
    using Spreadsheets::Spreadsheets;

protected:
    Opened doOpen(const QString &path) override;
};

} // namespace tovaq
