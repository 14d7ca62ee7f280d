/*
 * Applies one named list of the rule table to a repair row: walkChain finds the list, walks it
 * with the row's cell 2 as the model text, and ChainWriter carries out each rule and fee write the
 * walk makes.
 */
#include "repairsheets/RepairChains.h"

#include "repairsheets/FeeRules.h"
#include "repairsheets/FolderBatch.h"
#include "repairsheets/RepairSheet.h"
#include "repairsheets/RuleWalk.h"

namespace tovaq {

namespace {

// SUF column of the record's repair text and of its fee.
constexpr int RepairTextColumn = 14;
constexpr int PartColumn = 7, QuantityColumn = 8;

// In append mode each applying rule adds "|" and its part to cell 7 and its quantity to cell 8.
// For example, "|A", 3 and a rule 12345678 with quantity 2 give "|A|12345678" and 5. Otherwise
// each rule replaces both cells, so the last applying rule wins.
class ChainWriter : public RuleActions {
public:
    ChainWriter(RepairSheet &sheet, int row, QString recordFee, bool append)
        : m_sheet(sheet), m_row(row), m_recordFee(std::move(recordFee)), m_append(append)
    {
    }

    void applyRule(const RuleRow &rule) override
    {
        if (m_append) {
            m_sheet.setLiteral(m_row, PartColumn, m_sheet.text(m_row, PartColumn) + u'|' + rule.part);
            m_sheet.setNumber(m_row, QuantityColumn, rule.quantity + m_sheet.number(m_row, QuantityColumn));
        } else {
            // Kept as text, so a part number with leading zeros keeps them.
            m_sheet.setLiteral(m_row, PartColumn, rule.part);
            m_sheet.setNumber(m_row, QuantityColumn, rule.quantity);
        }
    }

    void feeWrite(const FeeWrite &fee) override { writeFees(m_sheet, m_row, fee, m_recordFee); }

private:
    RepairSheet &m_sheet;
    int m_row;
    QString m_recordFee;
    bool m_append;
};

void walkChain(const PartRules &rules, QStringView name, RepairSheet &sheet, const TakenRecord &record,
               int row, const QString &fault, bool append)
{
    const RuleList *list = rules.list(name.toString());
    // A table without the named list leaves the row unchanged.
    if (!list)
        return;
    // The record's fee text goes to every fee write made for this row.
    ChainWriter writer(sheet, row, record.field(RecordFeeColumn), append);
    walkRuleList(rules, *list, sheet.text(row, 2), fault, writer);
}

} // namespace

void appendChain(const PartRules &rules, RepairSheet &sheet, const TakenRecord &record, int row)
{
    walkChain(rules, AppendChain, sheet, record, row, record.field(RepairTextColumn), true);
}

void firstRecordChain(const PartRules &rules, RepairSheet &sheet, const TakenRecord &record, int row)
{
    walkChain(rules, FirstRecordChain, sheet, record, row, sheet.text(row, 6), false);
}

} // namespace tovaq
