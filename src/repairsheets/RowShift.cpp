#include "repairsheets/RowShift.h"

#include "repairsheets/FolderBatch.h"
#include "repairsheets/RepairSheet.h"

#include <algorithm>

namespace tovaq {

namespace {

// The columns a repair row uses; values further right are not moved.
constexpr int ShiftedColumns = 25;

} // namespace

void shiftRowsDown(BatchWorkbook &book, int row)
{
    RepairSheet &sheet = book.sheet;
    // From the last row that holds anything, so no row past the bound is overwritten.
    const int top = std::max(book.bound, sheet.lastUsedRow());
    for (int r = top; r > row; --r)
        for (int c = 1; c <= ShiftedColumns; ++c) {
            const CellValue v = sheet.cell(r, c);
            if (v.isEmpty())
                continue;
            sheet.setLiteral(r + 1, c, v.toText());
            sheet.clear(r, c);
        }
    ++book.bound;
}

} // namespace tovaq
