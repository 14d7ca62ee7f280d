/*
 * Builds one repair report per key: excecopyword checks the query box, opens the Word template the
 * two flags pick, writes the cells from reportCells into it, adds the photo, then saves and prints
 * as the box text asks. Each step's failure goes through reportSpreadsheetFailure and ends the key
 * as NotWritten before the later steps run. addWordReport registers the -1, -1 variant as Timer5's
 * writer.
 */
#include "reports/WordReport.h"

#include "reports/DocketTexts.h"

#include "office/Document.h"
#include "office/Spreadsheets.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/Strings.h"
#include "platform/writer/AtomicFile.h"
#include "reports/BatchDriver.h"
#include "state/ProgramState.h"
#include "state/ReportFolder.h"
#include "tables/RecordCells.h"

#include <optional>

namespace tovaq {

namespace {

QString templateName(std::int16_t pcba, std::int16_t pcbb)
{
    QString name;
    // Flag pairs other than these four leave the name empty.
    if (pcba == -1 && pcbb == -1)
        name = QStringLiteral("wtest1.doc");
    if (pcba == -1 && pcbb == 0)
        name = QStringLiteral("wtest3.doc");
    if (pcba == 0 && pcbb == 0)
        name = QStringLiteral("wtest5.doc");
    if (pcba == 0 && pcbb == -1)
        name = QStringLiteral("wtest2.doc");
    return name;
}

// The part before the first blank; the whole text when it has none.
QString beforeBlank(const QString &s)
{
    const qsizetype blank = s.indexOf(u' ');
    // For example "AB12 rev" gives "AB12".
    return blank < 0 ? s : s.left(blank);
}

struct ReportCell {
    int row, column;
    QString text;
};

// The report table's cells in the order they are written.
std::vector<ReportCell> reportCells(const RecordCells &records, bool withFault)
{
    const auto c = [&records](int n) { return records.cell(0, n); };
    std::vector<ReportCell> cells{
        {1, 2, c(5)},  {1, 6, beforeBlank(c(18))},           {9, 6, c(22)},
        {9, 4, c(29)}, {9, 2, QStringLiteral("维修服务部")}, {2, 2, c(3)},
    };
    // Only the 0, 0 template (wtest5.doc) gets the fault text in cell (6,1).
    if (withFault)
        cells.push_back(
            {6, 1,
             QStringLiteral("故障申报：此设备由于以下原因导致无法维修，建议报废。\r\n        ：") + c(30)});
    cells.push_back({10, 1, QStringLiteral("检测结果（必要时附照片)\r\n        ") + c(33)});
    cells.push_back({2, 6, telecall(c(4))});
    cells.push_back({5, 1, ucase(c(9))});
    cells.push_back({5, 2, ucase(c(10))});
    cells.push_back({5, 3, ucase(c(15))});
    cells.push_back({5, 4, ucase(c(35))});
    return cells;
}

bool fillReport(Document &report, const RecordCells &records, Dialogs &dialogs, bool withFault)
{
    // The first cell that fails stops the fill, and the cells after it stay unwritten.
    for (const ReportCell &cell : reportCells(records, withFault))
        if (reportSpreadsheetFailure(dialogs, report.setCellText(cell.row, cell.column, cell.text)))
            return false;
    return true;
}

// The device's photo, when the photo folder holds one.
bool addPhoto(Document &report, const RecordCells &records, Dialogs &dialogs)
{
    const QString photo = programFolder() + QStringLiteral("/photo/") + safeFileName(records.cell(0, 15)) +
                          QStringLiteral(".jpg");
    // A missing photo is not a failure: the report goes on without one.
    if (!fileExists(photo))
        return true;
    return !reportSpreadsheetFailure(dialogs, report.addPicture(9, 1, photo));
}

// Saves the report into its date's subfolder of the output folder.
bool saveReport(Document &report, const ProgramState &st, const RecordCells &records, Dialogs &dialogs)
{
    // Column 14 with its dots removed names the subfolder, so a field "12.34" gives "1234".
    const QString day = safeFileName(records.cell(0, 14).remove(u'.'));
    const QString folder = reportFolder(st, day);
    if (const std::optional<QString> why = makeFolder(folder)) {
        reportSpreadsheetFailure(dialogs, QStringLiteral("无法建立文件夹 %1%2。").arg(folder, *why));
        return false;
    }
    // The name is column 19, a dash and column 15, passed through safeFileName as a whole.
    const QString name =
        safeFileName(records.cell(0, 19) + u'-' + records.cell(0, 15) + QStringLiteral(".doc"));
    return !reportSpreadsheetFailure(dialogs, report.saveAs(folder + name));
}

} // namespace

KeyOutcome excecopyword(ProgramState &st, Dialogs &dialogs, std::int16_t pcba, std::int16_t pcbb)
{
    const QString box = st.ui.queryBox().text();
    // With escboo false nothing is written, whatever the box holds.
    if (!st.escboo || !box.contains(QStringLiteral("An dockword")))
        return KeyOutcome::NotWritten;
    const QString name = templateName(pcba, pcbb);
    Document::Opened opened = Document::open(programFolder() + u'\\' + name);
    if (reportSpreadsheetFailure(dialogs, opened.error))
        return KeyOutcome::NotWritten;
    Document &report = *opened.document;
    BatchLock lock(st);
    const RecordCells records(st);
    if (!fillReport(report, records, dialogs, pcba == 0 && pcbb == 0))
        return KeyOutcome::NotWritten;
    // Both values of pcba that templateName uses pass this test, so each named template gets the
    // photo step.
    if ((pcba == 0 || pcba == -1) && !addPhoto(report, records, dialogs))
        return KeyOutcome::NotWritten;
    // "An dockwordp" also starts with "An dockword", so a printed report is saved first.
    if (instr(box, QStringLiteral("An dockword")) == 1 && !saveReport(report, st, records, dialogs))
        return KeyOutcome::NotWritten;
    if (box == QStringLiteral("An dockwordp") && reportSpreadsheetFailure(dialogs, report.printOut()))
        return KeyOutcome::NotWritten;
    report.close();
    return KeyOutcome::Written;
}

void addWordReport(ReportRuns &runs)
{
    // writer(5) is writers[2], the slot of Timer5.
    runs.writer(5) = [](ProgramState &st, Dialogs &dialogs) { return excecopyword(st, dialogs, -1, -1); };
}

} // namespace tovaq
