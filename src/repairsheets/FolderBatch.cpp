/*
 * Runs one repair job over every workbook in a folder. RecordKeys groups the table's selected
 * records by the number in the key column. For each workbook, Batch first measures how many rows
 * to visit. It then matches each visited row's first cell against those keys, hands each taken
 * record to the run's recordStep, and calls rowEnd on every visited row. A workbook with a matched
 * row is saved as a copy. A failed open, a failed save or a noted data error sets the flag that
 * the end caption reports.
 */
#include "repairsheets/FolderBatch.h"

#include "office/Spreadsheets.h"
#include "platform/Dialogs.h"
#include "platform/PassedOver.h"
#include "platform/Paths.h"
#include "platform/Strings.h"
#include "repairsheets/RepairSheet.h"
#include "state/ProgramState.h"
#include "state/ReportFolder.h"
#include "tables/NumberHelpers.h"

#include <QDir>

#include <map>
#include <vector>

namespace tovaq {

namespace {

constexpr int FirstDataRow = 12;
constexpr int ScannedRows = 1000;

// The records by their key number, each list in table order. Records whose
// key is 0 or empty never match; a key that is no number is noted.
class RecordKeys {
public:
    // A row whose key is not a number is left out of the map but flags the whole table. Keys are
    // compared as exact doubles.
    RecordKeys(const ProgramState &st, const RecordCells &records, int keyColumn)
    {
        const qsizetype rows = static_cast<qsizetype>(st.designrows);
        for (qsizetype k = 0; k < rows; ++k) {
            const std::optional<double> key = ccnn(records.cell(k, keyColumn));
            if (!key)
                m_badKey = true;
            else if (*key != 0)
                m_byKey[*key].push_back(k);
        }
    }

    const std::vector<qsizetype> *matching(double key) const
    {
        // Key 0 is never matched, so rows and records with 0 or an empty key stay unpaired.
        const auto found = key == 0 ? m_byKey.end() : m_byKey.find(key);
        return found == m_byKey.end() ? nullptr : &found->second;
    }
    bool badKey() const { return m_badKey; }

private:
    std::map<double, std::vector<qsizetype>> m_byKey;
    bool m_badKey = false;
};

class Batch {
public:
    Batch(ProgramState &st, Spreadsheets &spreadsheets, const FolderBatchRun &run)
        : m_st(st), m_spreadsheets(spreadsheets), m_run(run), m_records(st),
          m_keys(st, m_records, run.keyColumn), m_captions(st)
    {
    }

    // Walks the folder; a workbook that cannot be opened is passed over and
    // named in one message after the end caption.
    void walk(const QString &folder, Dialogs &dialogs)
    {
        const QDir dir(mapPath(folder));
        for (const QString &name : folderWorkbooks(folder))
            workbook(dir.filePath(name), name);
        m_captions.complete(m_filesDone, !m_trouble);
        m_passedOver.report(dialogs);
    }

private:
    void workbook(const QString &path, const QString &name)
    {
        const std::unique_ptr<SpreadsheetBook> opened = m_spreadsheets.openInWalk(path, name, m_passedOver);
        if (!opened) {
            m_trouble = true;
            return;
        }
        RepairSheet sheet(opened->firstSheet());
        BatchWorkbook book{sheet};
        measure(book);
        // The copy is saved when any row's key matched, even if none of the matching records was
        // taken.
        const bool found = rows(book);
        if (found && !opened->saveAs(outputCopy(name)))
            m_trouble = true;
        opened->close();
        m_trouble = m_trouble || sheet.dataError();
        ++m_filesDone;
        m_captions.progress(m_filesDone);
    }

    // tr & "A" & name.
    QString outputCopy(const QString &name) const { return reportFolder(m_st) + QStringLiteral("A") + name; }

    void measure(BatchWorkbook &book) const
    {
        // lastrow is the last row from 1 to 1000 whose first cell holds a value. If no such row
        // exists, it keeps its default of 1.
        for (int r = 1; r <= ScannedRows; ++r)
            if (book.sheet.holdsValue(r, 1))
                book.lastrow = r;
        // For example, lastrow 40 gives bound 80 when twiceLastrow is set, otherwise 40.
        book.bound = m_run.twiceLastrow ? 2 * book.lastrow : book.lastrow;
    }

    // Visits rows 12 to the bound (which a step may stretch); true when some
    // record matched a row.
    bool rows(BatchWorkbook &book)
    {
        bool found = false;
        // book.bound is read again on every pass, so rows that a step inserts extend the walk.
        for (int r = FirstDataRow; r <= book.bound; ++r) {
            if (m_st.designrows > 0)
                found = records(book, r) || found;
            if (m_run.rowEnd)
                m_run.rowEnd(book, r);
        }
        return found;
    }

    bool records(BatchWorkbook &book, int r)
    {
        // A bad key anywhere in the table marks every workbook sheet in which records are matched
        // as having a data error.
        if (m_keys.badKey())
            book.sheet.noteDataError();
        // A first cell that is not a number notes a data error, and rowEnd still runs for that
        // row.
        const QString keyText = lcase(book.sheet.text(r, 1));
        const std::optional<double> key = ccnn(keyText);
        if (!key) {
            book.sheet.noteDataError();
            return false;
        }
        const std::vector<qsizetype> *matching = m_keys.matching(*key);
        if (!matching)
            return false;
        for (qsizetype k : *matching)
            if (taken(k))
                m_run.recordStep(book, r, TakenRecord{m_records, k},
                                 book.sheet.holdsValue(r, 5) || book.sheet.holdsValue(r, 6));
        return true;
    }

    bool taken(qsizetype k) const
    {
        // A record is taken only when both required columns hold text. Otherwise it is silently
        // skipped.
        return !m_records.cellView(k, m_run.requiredColumns[0]).isEmpty() &&
               !m_records.cellView(k, m_run.requiredColumns[1]).isEmpty();
    }

    ProgramState &m_st;
    Spreadsheets &m_spreadsheets;
    const FolderBatchRun &m_run;
    const RecordCells m_records;
    RecordKeys m_keys;
    RunCaptions m_captions;
    int m_filesDone = 0;
    bool m_trouble = false;
    PassedOver m_passedOver;
};

} // namespace

void excelFolderBatch(ProgramState &st, Dialogs &dialogs, Spreadsheets &spreadsheets,
                      const FolderBatchRun &run)
{
    if (reportSpreadsheetFailure(dialogs, outputFolderRefusal(st)))
        return;
    const QString picked = dialogs.openFile(QStringLiteral("打开"), WorkbookFilter.toString(), QString());
    if (picked.isEmpty())
        return;
    Batch(st, spreadsheets, run).walk(pickedFolder(picked), dialogs);
}

} // namespace tovaq
