/*
 * Shared steps of the docket writers: tests of the query box text, opening a template from the
 * program folder, writing the row 10 counts and saving a filled docket under the report folder.
 * keepDocket ties saving to the command word: it saves only when the word starts the query box,
 * and closes the book either way.
 */
#include "reports/DocketParts.h"

#include "office/Spreadsheets.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "platform/Strings.h"
#include "platform/writer/AtomicFile.h"
#include "reports/BatchDriver.h"
#include "state/ProgramState.h"
#include "state/ReportFolder.h"

#include <optional>

namespace tovaq {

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
    // The third count is the difference: 12 units with 5 under warranty write 12, 5 and 7.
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
    const QString name = safeFileName(F);
    const QString folder = reportFolder(st, name);
    if (const std::optional<QString> why = makeFolder(folder)) {
        // The clerk is shown the folder as the output folder prompt named it.
        st.X = dialogs.message(QStringLiteral("无法建立报表文件夹：") + st.tr + name + u'\\' + *why, OkOnly,
                               QStringLiteral("Tovaq之查询"));
        return false;
    }
    QStringList parts;
    for (const QString &part : nameParts)
        parts << safeFileName(part);
    // Each name part is made safe on its own before the parts are joined with "-".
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
    // The book is closed even when nothing was saved, and a docket left unsaved because the word
    // is not at the start still counts as Written.
    book.close();
    return kept ? KeyOutcome::Written : KeyOutcome::NotWritten;
}

} // namespace tovaq
