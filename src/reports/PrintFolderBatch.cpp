#include "reports/PrintFolderBatch.h"

#include "office/OfficeSpreadsheets.h"
#include "platform/Dialogs.h"
#include "platform/FileSystem.h"
#include "platform/PassedOver.h"
#include "platform/Paths.h"
#include "platform/Progress.h"
#include "platform/Strings.h"
#include "platform/TextFiles.h"
#include "platform/writer/AtomicFile.h"
#include "state/ProgramState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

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
    if (const std::optional<QString> why = makeFolder(mapPath(PrintFolder))) {
        dialogs.message(QStringLiteral("打印文件夹 %1 无法建立%2。").arg(PrintFolder, *why), OkOnly, Title);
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

QString printTarget(const QString &printname) { return QDir(mapPath(PrintFolder)).filePath(printname); }

// Moves a printed workbook, as it is, into the print folder; a move that
// fails leaves it where it is, and the result view says so. moveRefusal made
// the folder and found the name free just before the print, and a rename
// never overwrites.
void moveToPrintFolder(ProgramState &st, const QString &source, const QString &printname)
{
    if (!QFile::rename(source, printTarget(printname)))
        appendToResultView(
            st, printname + QStringLiteral(" 已打印，未移动：无法移入打印文件夹 %1。\r\n").arg(PrintFolder));
}

// Prints the first sheet of one workbook and moves it; false when it could not
// be printed (the message named it), which ends the walk. A workbook that
// cannot be opened is passed over.
bool printAndMove(ProgramState &st, Spreadsheets &spreadsheets, const QDir &folder, const QString &printname,
                  PassedOver &passedOver)
{
    const QString source = folder.filePath(printname);
    const std::unique_ptr<SpreadsheetBook> book = spreadsheets.openInWalk(source, printname, passedOver);
    if (!book)
        return true;
    const bool printed = book->printOut(1);
    book->close();
    if (printed)
        moveToPrintFolder(st, source, printname);
    return printed;
}

// Why a workbook could not be moved into the print folder once printed, or
// nothing: the print folder cannot be made or written to, the name is taken
// there, or the workbook's own folder does not let it go.
std::optional<QString> moveRefusal(const QDir &folder, const QString &printname)
{
    const QString target = mapPath(PrintFolder);
    if (const std::optional<QString> why = makeFolder(target))
        return QStringLiteral("打印文件夹 %1 无法建立%2").arg(PrintFolder, *why);
    if (QFileInfo::exists(printTarget(printname)))
        return QStringLiteral("打印文件夹 %1 中已有同名文件").arg(PrintFolder);
    if (!QFileInfo(target).isWritable())
        return QStringLiteral("打印文件夹 %1 不能写入").arg(PrintFolder);
    if (!QFileInfo(folder.absolutePath()).isWritable())
        return QStringLiteral("文件所在的文件夹不能写入，文件无法移出");
    return std::nullopt;
}

// A workbook that could not be moved is not printed: it would stay where it
// is, and every later Enter would print it again.
bool cannotBeMoved(ProgramState &st, const QDir &folder, const QString &printname)
{
    const std::optional<QString> why = moveRefusal(folder, printname);
    if (!why)
        return false;
    appendToResultView(st, printname + QStringLiteral(" 未打印：%1。\r\n").arg(*why));
    return true;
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
    const QStringList names = walkedFiles(folder, QDir::Name | QDir::IgnoreCase);
    PassedOver passedOver;
    for (const QString &printname : names) {
        const QString lower = lcase(printname);
        if (lower.contains(u'$'))
            break;
        if (typed.size() < 3 || !lower.contains(typed))
            continue;
        if (!isWorkbookName(printname)) {
            passedOver.add(printname, QStringLiteral("文件名不是工作簿（.xlsx、.xlsm、.xls）。"));
            continue;
        }
        appendToResultView(st, printname + QStringLiteral("\t\r\n"));
        if (cannotBeMoved(st, folder, printname))
            continue;
        if (!printAndMove(st, spreadsheets, folder, printname, passedOver))
            break;
        showProgress();
    }
    if (!passedOver.isEmpty())
        appendToResultView(st, passedOver.text() + QStringLiteral("\r\n"));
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
