#pragma once

#include "repairsheets/PartRules.h"

namespace tovaq {

class RepairSheet;

// SUF column of a record's fee.
inline constexpr int RecordFeeColumn = 16;

// A fee write into row R: column 9 (the record fee, or 0 where empty), columns
// 10 and 11 (the fixed fees, as numbers), each as the write says.
void writeFees(RepairSheet &sheet, int row, const FeeWrite &fee, const QString &recordFee);

// The row-end step of the repair order, for every visited row: the model fee
// rules of the table, the no-repair test, the out-of-warranty test and the
// total in cell 12.
void rowEndFees(const PartRules &rules, RepairSheet &sheet, int row);

} // namespace tovaq
