/*
 * Connects the abstract workbook classes to the user. The public SpreadsheetBook and Spreadsheets
 * calls run the virtual do... methods and show any Failure they return through
 * reportSpreadsheetFailure, answering true only when none came back. openInWalk records a failed
 * open with PassedOver instead of showing it, so a walk can go on.
 */
#include "office/Spreadsheets.h"

#include "platform/Dialogs.h"
#include "platform/FileSystem.h"
#include "platform/PassedOver.h"

#include <QFileInfo>

namespace tovaq {

bool isWorkbookName(const QString &name)
{
    const QString suffix = QFileInfo(name).suffix().toLower();
    return suffix == u"xlsx" || suffix == u"xlsm" || suffix == u"xls";
}

QStringList folderWorkbooks(const QString &folder)
{
    QStringList walk;
    for (const QString &name : folderFiles(folder)) {
        // This is break, not continue: every name after the first one holding $ is dropped,
        // workbook or not.
        if (name.contains(u'$'))
            break;
        if (isWorkbookName(name))
            walk << name;
    }
    return walk;
}

bool reportSpreadsheetFailure(Dialogs &dialogs, const Failure &failure)
{
    if (!failure)
        return false;
    dialogs.message(*failure, OkOnly, QStringLiteral("Tovaq之查询"));
    return true;
}

bool SpreadsheetBook::printOut(int index) { return !reportSpreadsheetFailure(m_dialogs, doPrintOut(index)); }

bool SpreadsheetBook::saveAs(const QString &path)
{
    return !reportSpreadsheetFailure(m_dialogs, doSaveAs(path));
}

void SpreadsheetBook::close() { doClose(); }

std::unique_ptr<SpreadsheetBook> Spreadsheets::open(const QString &path)
{
    Opened opened = doOpen(path);
    reportSpreadsheetFailure(m_dialogs, opened.error);
    return std::move(opened.book);
}

std::unique_ptr<SpreadsheetBook> Spreadsheets::openInWalk(const QString &path, const QString &name,
                                                         PassedOver &passedOver)
{
    Opened opened = doOpen(path);
    // The name is recorded only when no book came back; an absent error is recorded with an empty
    // reason.
    if (!opened.book)
        passedOver.add(name, opened.error.value_or(QString()));
    return std::move(opened.book);
}

} // namespace tovaq
