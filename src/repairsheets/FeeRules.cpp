/*
 * Fills the fee cells of a repair-sheet row and works out its total. rowEndFees runs four steps in
 * a fixed order: model fee rules, the no-repair test, the out-of-warranty test, then the total.
 * The order matters: the no-repair test comes after the model fees, so its zero first fee
 * overrides a fee that a model rule has just written, and the total comes last, so it adds up the
 * fees as they finally stand.
 */
#include "repairsheets/FeeRules.h"

#include "platform/Numbers.h"
#include "repairsheets/RepairSheet.h"
#include "tables/NumberHelpers.h"

#include <cmath>

namespace tovaq {

namespace {

constexpr int FaultColumn = 5, RepairColumn = 6, QuantityColumn = 8, RecordFeeCell = 9, FirstFeeCell = 10,
              SecondFeeCell = 11, TotalCell = 12;
// Factor applied to the fee sum to give the total, e.g. a sum of 100 gives 140.4.
constexpr double TotalFactor = 1.404;

// A rule holds when any one of its patterns occurs in the model text. A rule with no patterns
// never holds.
bool modelFeeHolds(const ModelFeeRule &rule, const QString &model)
{
    bool holds = false;
    for (const QString &p : rule.patterns)
        holds = model.contains(p) || holds;
    return holds;
}

void modelFeeRules(const PartRules &rules, RepairSheet &sheet, int row)
{
    // Model rules are applied in table order, so when several hold, a later rule's fee overwrites
    // an earlier one's in the same cells.
    for (const ModelFeeRule &rule : rules.modelFees)
        if (modelFeeHolds(rule, sheet.text(row, 2)))
            writeFees(sheet, row, rules.fees[static_cast<size_t>(rule.fee)], QString());
}

// Scrapped, or returned to the customer as received: no first fee.
void noRepair(RepairSheet &sheet, int row)
{
    const QString repair = sheet.text(row, RepairColumn);
    if (repair.contains(QStringLiteral("报废")) || repair.contains(QStringLiteral("原样返还客户")))
        sheet.setNumber(row, FirstFeeCell, 0);
}

void outOfWarranty(RepairSheet &sheet, int row)
{
    if (sheet.text(row, FaultColumn).contains(QStringLiteral("超出保修")))
        sheet.setText(row, FaultColumn, QStringLiteral("元器件老化"));
}

void total(RepairSheet &sheet, int row)
{
    const double sum =
        sheet.number(row, RecordFeeCell) + sheet.number(row, FirstFeeCell) + sheet.number(row, SecondFeeCell);
    // A sum of zero, a negative sum or a NaN sum leaves the total cell untouched.
    if (!(sum > 0))
        return;
    // A quantity cell holding words is left as the clerk wrote it.
    const std::optional<double> quantity = ccnn(sheet.text(row, QuantityColumn));
    // The total is still written after a data error is noted; only a numeric zero quantity is
    // rewritten as the number 0.
    if (!quantity)
        sheet.noteDataError();
    else if (*quantity == 0)
        sheet.setNumber(row, QuantityColumn, 0);
    double fc = sum * TotalFactor;
    sheet.setText(row, TotalCell, wct(fc));
}

} // namespace

void writeFees(RepairSheet &sheet, int row, const FeeWrite &fee, const QString &recordFee)
{
    if (fee.recordFee == FeeWrite::FromRecord)
        sheet.setText(row, RecordFeeCell, recordFee);
    else if (fee.recordFee == FeeWrite::ZeroWhereEmpty && !sheet.holdsValue(row, RecordFeeCell))
        sheet.setNumber(row, RecordFeeCell, 0);
    if (fee.firstFee)
        sheet.setNumber(row, FirstFeeCell, *fee.firstFee);
    if (fee.secondFee)
        sheet.setNumber(row, SecondFeeCell, *fee.secondFee);
}

void rowEndFees(const PartRules &rules, RepairSheet &sheet, int row)
{
    modelFeeRules(rules, sheet, row);
    noRepair(sheet, row);
    outOfWarranty(sheet, row);
    total(sheet, row);
}

} // namespace tovaq
