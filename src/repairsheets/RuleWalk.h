#pragma once

#include "repairsheets/PartRules.h"

namespace tovaq {

// What a walk does when a rule applies or a fee write is due. The repair-order
// chains write the row's cells; other layouts may ignore the fee writes.
class RuleActions {
public:
    virtual ~RuleActions() = default;
    virtual void applyRule(const RuleRow &row) = 0;
    virtual void feeWrite(const FeeWrite &fee) = 0;
};

// Walks one list of the table over a model text and a fault text. Every entry
// is tried in list order and none ends the walk:
// - a family whose guard the model text holds makes its fee write, then walks
//   its members; otherwise it is skipped whole;
// - a rule applies when the model text holds every pattern and the fault
//   text its keyword, and then makes its fee write;
// - a keyword block whose keyword the fault text holds applies its first rule
//   when that rule's pattern holds, otherwise each later rule whose pattern holds;
// - a fee check makes its fee write when its pattern holds.
// Texts are compared exactly: case-sensitive, no trimming.
void walkRuleList(const PartRules &rules, const RuleList &list, const QString &model, const QString &fault,
                  RuleActions &actions);

} // namespace tovaq
