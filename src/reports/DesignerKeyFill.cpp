#include "reports/DesignerFills.h"

#include "office/Spreadsheets.h"
#include "platform/Dialogs.h"
#include "platform/Numbers.h"
#include "platform/PassedOver.h"
#include "platform/Progress.h"
#include "platform/Strings.h"
#include "reports/BatchDriver.h"
#include "reports/DesignerFolder.h"
#include "reports/DesignerLayout.h"
#include "state/ProgramState.h"
#include "state/ReportFolder.h"
#include "tables/RecordCells.h"

#include <QHash>

#include <algorithm>
#include <vector>

// The "An Excelfile" fill: records written wherever a worksheet holds their key.
namespace tovaq {

namespace {

// The selected records, and their rows by upper-cased key, each key's rows in table order.
struct RecordsByKey {
    RecordCells records;
    QHash<QString, std::vector<qsizetype>> rows;
};

RecordsByKey recordsByKey(const ProgramState &st, qsizetype keyColumn)
{
    RecordsByKey byKey{RecordCells(st), {}};
    const auto rows = static_cast<qsizetype>(std::max(0.0, st.designrows));
    for (qsizetype k = 0; k < rows; ++k) {
        const QString key = byKey.records.cell(k, keyColumn);
        if (!key.isEmpty())
            byKey.rows[ucase(key)].push_back(k);
    }
    return byKey;
}

// The last row up to Text4 whose key cell holds something; 1 when none does.
int lastKeyRow(const SpreadsheetSheet &sheet, const KeyLayout &layout)
{
    const double scanned = std::min<double>(layout.lastScannedRow, sheet.lastRow());
    int last = 1;
    for (int r = 1; r <= scanned; ++r)
        if (!sheet.cell(r, layout.keyColumn).isEmpty())
            last = r;
    return last;
}

// Writes the records whose key stands in the key cell of `keyRow`; pairs
// without a row of their own go to `row`.
void writeMatches(ProgramState &st, SpreadsheetSheet &sheet, const KeyLayout &layout,
                  const RecordsByKey &byKey, int keyRow, int row)
{
    const CellValue keyCell = sheet.cell(keyRow, layout.keyColumn);
    if (keyCell.isEmpty())
        return;
    const auto found = byKey.rows.constFind(ucase(keyCell.toText()));
    if (found == byKey.rows.cend())
        return;
    for (const qsizetype k : *found) {
        st.batchitem += 1;
        for (const KeyPair &p : layout.pairs) {
            const QString value = byKey.records.cell(k, p.tableColumn);
            if (!value.isEmpty())
                sheet.setText(p.sheetRow >= 0 ? p.sheetRow : row, p.sheetColumn, ucase(value));
        }
    }
}

// One worksheet: every scanned row, or the fixed key row once.
void fillSheet(ProgramState &st, SpreadsheetSheet &sheet, const KeyLayout &layout, const RecordsByKey &byKey)
{
    if (layout.keyRow >= 1) {
        writeMatches(st, sheet, layout, byKey, layout.keyRow, layout.keyRow);
        return;
    }
    const int last = lastKeyRow(sheet, layout);
    for (int q = 1; q <= last; ++q)
        writeMatches(st, sheet, layout, byKey, q, q);
}

void fillWorkbook(ProgramState &st, Spreadsheets &spreadsheets, const QString &name, const KeyLayout &layout,
                  const RecordsByKey &byKey, PassedOver &passedOver)
{
    const std::unique_ptr<SpreadsheetBook> book = openFolderWorkbook(spreadsheets, st, name, passedOver);
    if (!book)
        return;
    for (int i = 1; i <= book->sheetCount(); ++i)
        fillSheet(st, *book->sheet(i), layout, byKey);
    st.ui.caption.setText(st.forexel + u' ' + QStringLiteral("   Complete:： ") + numberText(st.batchitem) +
                          QStringLiteral("  : :") + timeText(st.clock.now()) + QStringLiteral("→：") +
                          QStringLiteral(" Continue !"));
    showProgress();
    book->saveAs(reportFolder(st) + u'A' + name);
    book->close();
}

} // namespace

void qqrs(ProgramState &st, Dialogs &dialogs, Spreadsheets &spreadsheets)
{
    const std::optional<KeyLayout> layout = keyLayout(st, dialogs);
    if (!layout || reportSpreadsheetFailure(dialogs, outputFolderRefusal(st)) ||
        !chooseDesignerFolder(st, dialogs)) {
        // Nothing is written; the run ends rather than asking again every second.
        st.ui.batchTimer(ExcelfileTimer).setEnabled(false);
        st.folderlocked = 0;
        st.batchfolder.clear();
        return;
    }
    const RecordsByKey byKey = recordsByKey(st, layout->keyTableColumn);
    PassedOver passedOver;
    for (const QString &name : designerFolderFiles(st)) {
        st.batchname = name;
        fillWorkbook(st, spreadsheets, name, *layout, byKey, passedOver);
    }
    passedOver.report(dialogs);
    if (st.designrows != st.batchitem && st.folderlocked != 0) {
        st.X = dialogs.message(QStringLiteral("填词完毕，还差") + numberText(st.designrows - st.batchitem) +
                                   QStringLiteral("请收好，再见！"),
                               OkOnly, QStringLiteral("Tovaq之查询"));
        st.ui.batchTimer(ExcelfileTimer).setEnabled(false);
        st.folderlocked = 0;
    }
}

} // namespace tovaq
