#include "reports/DocketParts.h"

#include "platform/AtomicFile.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "platform/Strings.h"
#include "reports/BatchDriver.h"
#include "reports/Spreadsheets.h"
#include "state/ProgramState.h"
#include "tables/Split.h"

#include <QDir>

#include <cerrno>

namespace tovaq {

KeyRows::KeyRows(const ProgramState &st)
    : m_table(st.comp ? st.SUG : st.SUF), m_records(st.comp ? st.sugrows : st.sufrows),
      m_rows(static_cast<qsizetype>(st.comp ? st.lmc : st.lme))
{
}

qsizetype KeyRows::fields(qsizetype row) const
{
    if (m_fields.empty())
        m_fields.assign(static_cast<size_t>(m_rows), -1);
    int &count = m_fields[static_cast<size_t>(row)];
    if (count < 0) {
        // A record is held as TAB, the line, TAB: its fields lie between delimiters.
        const QString &record = m_records.at(row);
        const qsizetype delimiters = record.count(u'\t') + record.count(u'|');
        count = static_cast<int>(std::min<qsizetype>(std::max<qsizetype>(delimiters - 1, 0), SplitColumns));
    }
    return count;
}

QString KeyRows::cell(qsizetype row, qsizetype column) const
{
    if (row < 0 || row >= m_rows || column < 1 || column > fields(row))
        return QString();
    return m_table.cell(row, column);
}

QString KeyRows::upper(qsizetype row, qsizetype column) const { return ucase(cell(row, column)); }

bool commandInBox(ProgramState &st, const QString &word) { return st.ui.queryBox().text().contains(word); }

bool commandAtStart(ProgramState &st, const QString &word)
{
    return st.ui.queryBox().text().startsWith(word);
}

std::unique_ptr<SpreadsheetBook> openTemplate(Spreadsheets &spreadsheets, const QString &name)
{
    return spreadsheets.open(programFolder() + u'\\' + name);
}

void writeCounts(SpreadsheetSheet &sheet, double all, double inWarranty)
{
    sheet.setNumber(10, 2, all);
    sheet.setNumber(10, 5, inWarranty);
    sheet.setNumber(10, 7, all - inWarranty);
}

KeyOutcome batchEnds(ProgramState &st)
{
    closingCaption(st);
    return KeyOutcome::BatchStopped;
}

QString withoutDots(const QString &field) { return QString(field).remove(u'.'); }

bool saveDocket(ProgramState &st, Dialogs &dialogs, SpreadsheetBook &book, const QString &F,
                const QStringList &nameParts, const QString &tail)
{
    const QString folder = st.tr + safeFileName(F) + u'\\';
    errno = 0;
    if (!QDir().mkpath(mapPath(folder))) {
        st.X = dialogs.message(QStringLiteral("无法建立报表文件夹：") + folder + writeFailureReason(errno), OkOnly,
                               QStringLiteral("Tovaq之查询"));
        return false;
    }
    QStringList parts;
    for (const QString &part : nameParts)
        parts << safeFileName(part);
    return book.saveAs(folder + parts.join(u'-') + tail);
}

KeyOutcome keepDocket(ProgramState &st, Dialogs &dialogs, SpreadsheetBook &book, const QString &word,
                      const QString &folderField, const QStringList &parts)
{
    bool kept = true;
    if (commandAtStart(st, word)) {
        const QString F = withoutDots(folderField);
        kept = saveDocket(st, dialogs, book, F, QStringList{F} + parts);
    }
    book.close();
    return kept ? KeyOutcome::Written : KeyOutcome::NotWritten;
}

} // namespace tovaq
