/*
 * Holds the two per-key designer fills and their registration. excecopy8 and excelbijiaopt read
 * the layout, refuse an unusable output folder, then hand each opened workbook to fillAndSave.
 * fillAndSave writes the static pairs and the dynamic block through writeLayout and saves under
 * the report folder. keyInHand reads the key at batchcursor. The KeyOutcome returned tells the
 * batch to count the key, pass it over or stop. addDesignerFills puts these fills into the
 * ReportRuns slots.
 */
#include "reports/DesignerFills.h"

#include "office/OfficeSpreadsheets.h"
#include "office/Spreadsheets.h"
#include "platform/Dialogs.h"
#include "platform/Numbers.h"
#include "platform/PassedOver.h"
#include "platform/Paths.h"
#include "platform/Strings.h"
#include "reports/BatchDriver.h"
#include "reports/DesignerFolder.h"
#include "reports/DesignerLayout.h"
#include "state/ProgramState.h"
#include "state/ReportFolder.h"
#include "tables/RecordCells.h"

#include <QFileInfo>

namespace tovaq {

namespace {

// The static pairs, then the dynamic block over every table row.
void writeLayout(const ProgramState &st, const RecordCells &records, SpreadsheetSheet &sheet,
                 const FillLayout &layout)
{
    // Each static pair copies one table cell to one sheet cell. An empty table cell leaves the
    // template's cell untouched.
    for (const StaticPair &p : layout.pairs) {
        const QString value = records.cell(p.tableRow, p.tableColumn);
        if (!value.isEmpty())
            sheet.setText(p.sheetRow, p.sheetColumn, ucase(value));
    }
    // designrows is a double. A negative count becomes 0 rows, and a fraction is cut, so 3.7 gives
    // 3 rows.
    const auto rows = static_cast<qsizetype>(std::max(0.0, st.designrows));
    for (const DynamicColumn &c : layout.columns)
        for (qsizetype s = 0; s < rows; ++s) {
            const QString value = records.cell(s, c.tableColumn);
            if (!value.isEmpty())
                sheet.setText(layout.startRow + static_cast<int>(s), c.sheetColumn, ucase(value));
        }
}

// Fills an opened workbook's first sheet and saves it under `target`.
bool fillAndSave(const ProgramState &st, const RecordCells &records,
                 const std::unique_ptr<SpreadsheetBook> &book, const FillLayout &layout,
                 const QString &target)
{
    // A workbook that could not be opened counts as not saved.
    if (!book)
        return false;
    writeLayout(st, records, book->firstSheet(), layout);
    const bool saved = book->saveAs(target);
    // The book is closed even when saveAs failed. The save result is kept to return after closing.
    book->close();
    return saved;
}

QString keyInHand(const ProgramState &st)
{
    // The bounds check covers cursor -1 before the first key and any cursor past the list, so
    // neither indexes statlist.
    return st.batchcursor >= 0 && st.batchcursor < st.statlist.bound()
               ? st.statlist.at(static_cast<qsizetype>(st.batchcursor))
               : QString();
}

} // namespace

KeyOutcome excecopy8(ProgramState &st, Dialogs &dialogs, Spreadsheets &spreadsheets)
{
    const QString box = st.ui.queryBox().text();
    // All three must hold: escboo set, the query box naming the fill, and a look-up that found
    // rows.
    if (!st.escboo || !box.contains(QStringLiteral("An testsesame")) || st.matchcount <= 0)
        return KeyOutcome::NotWritten;
    QString templateName;
    if (box.contains(QStringLiteral("An testsesame A")))
        templateName = QStringLiteral("designerA.xlsx");
    // Checked after A, so B wins when the query box names both.
    if (box.contains(QStringLiteral("An testsesame B")))
        templateName = QStringLiteral("designerB.xlsx");
    if (templateName.isEmpty()) {
        st.X = dialogs.message(
            QStringLiteral("查询框中没有 An testsesame A 或 An testsesame B，不知道要填写哪个模板。"), OkOnly,
            QStringLiteral("Tovaq之查询"));
        return KeyOutcome::NotWritten;
    }
    const std::optional<FillLayout> layout = fillLayout(st, dialogs);
    // A bad layout or a refused folder would fail every key alike, so the batch stops.
    if (!layout || reportSpreadsheetFailure(dialogs, outputFolderRefusal(st)))
        return KeyOutcome::BatchStopped;
    const QString target = reportFolder(st) + safeFileName(ucase(keyInHand(st))) + QStringLiteral(".xlsx");
    return fillAndSave(st, RecordCells(st), spreadsheets.open(programFolder() + u'\\' + templateName),
                       *layout, target)
               ? KeyOutcome::Written
               : KeyOutcome::NotWritten;
}

KeyOutcome excelbijiaopt(ProgramState &st, Dialogs &dialogs, Spreadsheets &spreadsheets)
{
    const std::optional<FillLayout> layout = fillLayout(st, dialogs);
    if (!layout || reportSpreadsheetFailure(dialogs, outputFolderRefusal(st)))
        return KeyOutcome::BatchStopped;
    // A cancelled folder dialog passes over this key, and the batch goes on.
    if (!chooseDesignerFolder(st, dialogs))
        return KeyOutcome::NotWritten;
    const QString key = keyInHand(st);
    const RecordCells records(st);
    PassedOver passedOver;
    int matched = 0, saved = 0;
    for (const QString &name : designerFolderFiles(st)) {
        st.batchname = name;
        // Only the file name is lower-cased; the key is compared as it stands. With designrows
        // below 1, every file is skipped.
        if (key.isEmpty() || !lcase(name).contains(key) || st.designrows < 1)
            continue;
        ++matched;
        // Each true save adds 1, so saved can be compared with matched.
        saved += fillAndSave(st, records, openFolderWorkbook(spreadsheets, st, name, passedOver), *layout,
                             reportFolder(st) + QStringLiteral("OK-") + name)
                     ? 1
                     : 0;
    }
    passedOver.report(dialogs);
    // Three matching workbooks with two saved give NotWritten, and so does a folder with no match.
    return matched > 0 && saved == matched ? KeyOutcome::Written : KeyOutcome::NotWritten;
}

void addDesignerFills(ReportRuns &runs)
{
    runs.writer(7) = onWorkbooks<excecopy8>;
    runs.writer(8) = onWorkbooks<excelbijiaopt>;
    // "An Sesame Open" runs the fill once for the key in hand and reports it
    // the way a batch reports a written key.
    runs.excelbijiaopt = [](ProgramState &st, Dialogs &dialogs) {
        // Counted as a batch counts it, so the caption and batchitem advance only on a full write.
        if (onWorkbooks<excelbijiaopt>(st, dialogs) == KeyOutcome::Written)
            keyWritten(st);
    };
    runs.qqrs = onWorkbooks<qqrs>;
}

} // namespace tovaq
