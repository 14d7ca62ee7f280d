#include "reports/PrintFolderBatch.h"

#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "platform/Strings.h"
#include "platform/TextFiles.h"
#include "reports/OfficeSpreadsheets.h"
#include "state/ProgramState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tovaq {

namespace {

const QString PrintFolder = QStringLiteral("d:/fprino/");
const QString Title = QStringLiteral("Tovaq之查询");

void appendToResultView(ProgramState &st, const QString &text)
{
    ViewModel &v = st.ui.resultView;
    v.setSelStart(v.text().size());
    v.setSelText(text);
}

// A folder's path as it is shown: without its trailing separator, except
// where that is all there is ("/", "C:\").
QString folderPath(const QString &folder)
{
    if (folder.size() < 2 || !(folder.endsWith(u'\\') || folder.endsWith(u'/')))
        return folder;
    const QString cut = folder.left(folder.size() - 1);
    return cut.endsWith(u':') ? folder : cut;
}

// Locks the folder of a file chosen in the open dialog. A cancelled dialog,
// like any failure of this step, empties the page box and locks nothing.
void lockPrintFolder(ProgramState &st, Dialogs &dialogs)
{
    TextBoxModel &pageBox = st.ui.pageBox();
    if (!QDir().mkpath(mapPath(PrintFolder))) {
        dialogs.message(QStringLiteral("打印文件夹 %1 无法建立。").arg(PrintFolder), OkOnly, Title);
        pageBox.setText(QString());
        return;
    }
    const QString printfile = dialogs.openFile(QString(), QStringLiteral("所有文件*.*|*.*"), QString());
    const QString folder = pickedFolder(printfile);
    if (folder.isEmpty() || !QFileInfo(mapPath(folder)).isDir()) {
        pageBox.setText(QString());
        return;
    }
    st.printfolder = folder;
    st.printfolderlocked = -1;
    dialogs.message(QStringLiteral("打印文件所在目录锁定为:     ") + folderPath(st.printfolder) + u'/' +
                        printfile.mid(folder.size()),
                    OkOnly, Title);
}

// Moves a printed workbook, as it is, into the print folder; a name already
// taken there keeps both files where they are, and the result view says so.
void moveToPrintFolder(ProgramState &st, const QString &source, const QString &printname)
{
    const QString folder = mapPath(PrintFolder);
    const QString target = QDir(folder).filePath(printname);
    QString refusal;
    if (QFileInfo::exists(target))
        refusal = QStringLiteral("打印文件夹 %1 中已有同名文件").arg(PrintFolder);
    else if (!QDir().mkpath(folder) || !QFile::rename(source, target))
        refusal = QStringLiteral("无法移入打印文件夹 %1").arg(PrintFolder);
    if (!refusal.isEmpty())
        appendToResultView(st, printname + QStringLiteral(" 已打印，未移动：") + refusal +
                                   QStringLiteral("。\r\n"));
}

// Prints the first sheet of one workbook and moves it; false when it could not
// be opened or printed (the message named it).
bool printAndMove(ProgramState &st, Spreadsheets &spreadsheets, const QDir &folder, const QString &printname)
{
    const QString source = folder.filePath(printname);
    const std::unique_ptr<SpreadsheetBook> book = spreadsheets.open(source);
    if (!book)
        return false;
    const bool printed = book->printOut(1);
    book->close();
    if (printed)
        moveToPrintFolder(st, source, printname);
    return printed;
}

// Walks the locked folder and prints what the page box names.
void walkPrintFolder(ProgramState &st, Dialogs &dialogs, Spreadsheets &spreadsheets)
{
    TextBoxModel &pageBox = st.ui.pageBox();
    const QDir folder(mapPath(st.printfolder));
    if (!folder.exists()) {
        dialogs.message(QStringLiteral("打印文件所在目录 %1 已不存在。").arg(folderPath(st.printfolder)),
                        OkOnly, Title);
        pageBox.setText(QString());
        return;
    }
    const QString typed = pageBox.text();
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    for (const QString &printname : names) {
        const QString lower = lcase(printname);
        if (lower.contains(u'$'))
            break;
        if (typed.size() < 3 || !lower.contains(typed))
            continue;
        appendToResultView(st, printname + QStringLiteral("\t\r\n"));
        if (!printAndMove(st, spreadsheets, folder, printname))
            break;
    }
    pageBox.setText(QString());
}

} // namespace

void printFolderBatch(ProgramState &st, Dialogs &dialogs, Spreadsheets &spreadsheets)
{
    st.ui.showView(3);
    const QString F = st.printfolder;
    if (!st.ui.pageBox().text().isEmpty()) {
        if (const Failure f = appendLine(programFile(QStringLiteral("3139.txt")), F))
            dialogs.message(*f, OkOnly, Title);
        appendToResultView(st, F + QStringLiteral("\t\r\n"));
    }
    if (st.printfolderlocked == 0)
        lockPrintFolder(st, dialogs);
    else
        walkPrintFolder(st, dialogs, spreadsheets);
}

void printFolderBatch(ProgramState &st, Dialogs &dialogs)
{
    OfficeSpreadsheets spreadsheets(dialogs);
    printFolderBatch(st, dialogs, spreadsheets);
}

} // namespace tovaq
