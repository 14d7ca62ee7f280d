/*
 * Sends a frame button index to its table operation; three indices share compareP, which itself
 * chooses one-table or two-table work from st.comp.
 */
#include "tables/OperationButtons.h"

#include "tables/ColumnSort.h"
#include "tables/ColumnStatistics.h"
#include "tables/OneTableCompare.h"
#include "tables/TwoTableCompare.h"

namespace tovaq {

void Command9_Click(ProgramState &st, Dialogs &dialogs, int index)
{
    switch (index) {
    case 4: selectSubtraction(st, dialogs); break;
    case 3: selectTwoTables(st, dialogs); break;
    case 2: statisticsButton(st, dialogs); break;
    case 1: sortByColumn(st, dialogs); break;
    case 0:
    case 5:
    case 6: compareP(st, dialogs); break;
    default: break;
    }
}

} // namespace tovaq
