#pragma once

#include "repairsheets/PartRules.h"

namespace tovaq {

class RepairSheet;

// Classifies the written row W of the earlier form by one list of the rule
// table: the model text is cell (M, 2) upper-cased, the fault text cell (W, 6)
// as it stands. The last rule in list order that applies sets cell (W, 7) to
// its part number and cell (W, 8) to its quantity, both kept as text; when no
// rule applies, both cells are emptied. Fee writes of the list are ignored.
void applyEarlierList(const PartRules &rules, const RuleList &list, RepairSheet &sheet, int modelRow,
                      int writtenRow);

} // namespace tovaq
