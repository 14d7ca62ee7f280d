#pragma once

#include "repairsheets/PartRules.h"

namespace tovaq {

class RepairSheet;
struct TakenRecord;

// The two part-number chains of the repair order over row R, for a taken record.
//
// The append chain (a filled row) looks for its keywords in the record's own
// repair text (column 14): every rule that applies appends "|" and its part
// number to cell 7 and adds its quantity to cell 8.
void appendChain(const PartRules &rules, RepairSheet &sheet, const TakenRecord &record, int row);

// The first-record chain (an empty row, just filled by its head) looks for its
// keywords in cell 6: a rule that applies sets cell 7 to its part number and
// cell 8 to its quantity, and a later rule overwrites both.
void firstRecordChain(const PartRules &rules, RepairSheet &sheet, const TakenRecord &record, int row);

} // namespace tovaq
