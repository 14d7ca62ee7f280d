#include "repairsheets/EarlierLists.h"

#include "platform/Strings.h"
#include "repairsheets/RepairSheet.h"
#include "repairsheets/RuleWalk.h"

namespace tovaq {

namespace {

constexpr int ModelCell = 2, FaultCell = 6, PartCell = 7, QuantityCell = 8;

// Every rule that applies overwrites the one before, so only the last counts.
class LastRule : public RuleActions {
public:
    void applyRule(const RuleRow &row) override { m_last = &row; }
    void feeWrite(const FeeWrite &) override {}
    const RuleRow *last() const { return m_last; }

private:
    const RuleRow *m_last = nullptr;
};

} // namespace

void applyEarlierList(const PartRules &rules, const RuleList &list, RepairSheet &sheet, int modelRow,
                      int writtenRow)
{
    LastRule found;
    walkRuleList(rules, list, ucase(sheet.text(modelRow, ModelCell)), sheet.text(writtenRow, FaultCell),
                 found);
    if (const RuleRow *rule = found.last()) {
        sheet.setLiteral(writtenRow, PartCell, rule->part);
        sheet.setLiteral(writtenRow, QuantityCell, QString::number(rule->quantity));
    } else {
        // Never leave a part number that belonged to another record.
        sheet.clear(writtenRow, PartCell);
        sheet.clear(writtenRow, QuantityCell);
    }
}

} // namespace tovaq
