#include "reports/PrintFolderBatch.h"
#include "office/FakeLibreOffice.h"
#include "office/FakePrintService.h"
#include "office/XlsxFixture.h"
#include "platform/Dialogs.h"
#include "state/ProgramState.h"
#include "support/ProgramFolderTest.h"
#include "support/RecordingSpreadsheets.h"

#include <QDir>

using namespace tovaq;

namespace {

// Every message this test expects carries this title.
const QString Title = QStringLiteral("Tovaq之查询");

class PrintFolderBatchTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        // Each workbook's A1 holds its own file name, so every file's bytes differ and a moved
        // file can be matched to its source by content.
        for (const char *name : {"ab.xlsx", "ABC1.xlsx", "xabc.xlsx", "y$abc.xlsx", "zabc.xlsx"})
            writeWorkbook(data(QString::fromLatin1(name)), QByteArray(name));
    }
    QString data(const QString &name = QString()) const
    {
        // The folder the program reaches as C:\data\; an empty name gives the folder itself,
        // ending in a slash.
        return drives() + QStringLiteral("/c/data/") + name;
    }
    QString fprino(const QString &name = QString()) const
    {
        // The folder the program reaches as d:/fprino/, where printed workbooks are moved.
        return drives() + QStringLiteral("/d/fprino/") + name;
    }
    void writeWorkbook(const QString &path, const QByteArray &text)
    {
        // An inline-string cell keeps the text exactly as given; the sheet parts are zipped into
        // an xlsx.
        writeRaw(path, test::zipOf(test::oneSheetParts("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" +
                                                       text + "</t></is></c></row>")));
    }
    void enter(const QString &pageBox)
    {
        st.ui.pageBox().setText(pageBox);
        // Uses the default spreadsheets; AFailedPrintIsReportedAndEndsTheWalk passes its own
        // RecordingSpreadsheets instead.
        printFolderBatch(st, dialogs);
    }
    // The first Enter: locks C:\data\ through the dialog.
    void lock(const QString &pageBox = QStringLiteral("abc"))
    {
        // The chosen file only names the folder; it is not printed by the lock.
        dialogs.expectOpenFile(QStringLiteral("C:\\data\\ab.xlsx"));
        dialogs.expectMessage(QStringLiteral("打印文件所在目录锁定为:     C:\\data/ab.xlsx"), Title, AnswerOk,
                              OkOnly);
        enter(pageBox);
    }
    static QStringList files(const QString &folder)
    {
        return QDir(folder).entryList(QDir::Files, QDir::Name);
    }

    ProgramState st;
};

TEST_F(PrintFolderBatchTest, FirstEnterLocksTheFolderSecondPrintsAndMoves)
{
    lock();
    // A locked folder shows as -1 here; NoFolderLockedAsksForOne sees 0 while nothing is locked.
    EXPECT_EQ(st.printfolderlocked, -1);
    // The locking Enter adds only an empty line to 3139.txt and prints nothing, yet it already
    // makes d/fprino and leaves the page box text in place.
    EXPECT_EQ(readRaw(QStringLiteral("3139.txt")), QByteArray("\r\n"));
    EXPECT_EQ(st.ui.resultView.text(), QStringLiteral("\t\r\n"));
    EXPECT_TRUE(st.ui.resultView.isVisible());
    EXPECT_TRUE(QDir(fprino()).exists());
    EXPECT_TRUE(files(printDir()).isEmpty());
    EXPECT_EQ(st.ui.pageBox().text(), QStringLiteral("abc"));

    const QByteArray abc1 = readRaw(data(QStringLiteral("ABC1.xlsx")));
    // With "abc", ABC1.xlsx and xabc.xlsx are taken, so the view gains the folder line and one
    // line per file, each ending in a tab and CRLF.
    enter(QStringLiteral("abc"));
    EXPECT_EQ(readRaw(QStringLiteral("3139.txt")), QByteArray("\r\nC:\\data\\\r\n"));
    EXPECT_EQ(st.ui.resultView.text(),
              QStringLiteral("\t\r\nC:\\data\\\t\r\nABC1.xlsx\t\r\nxabc.xlsx\t\r\n"));
    EXPECT_EQ(files(printDir()), (QStringList{QStringLiteral("ABC1.xlsx"), QStringLiteral("xabc.xlsx")}));
    EXPECT_EQ(files(fprino()), (QStringList{QStringLiteral("ABC1.xlsx"), QStringLiteral("xabc.xlsx")}));
    EXPECT_EQ(readRaw(fprino(QStringLiteral("ABC1.xlsx"))), abc1); // moved as it was
    // ab.xlsx does not hold "abc"; the walk stops at y$abc.xlsx.
    EXPECT_EQ(files(data()), (QStringList{QStringLiteral("ab.xlsx"), QStringLiteral("y$abc.xlsx"),
                                          QStringLiteral("zabc.xlsx")}));
    // A walk that ran empties the page box.
    EXPECT_EQ(st.ui.pageBox().text(), QString());

    // Upper case matches no lower-cased name; an empty box appends nothing.
    enter(QStringLiteral("ZABC"));
    enter(QString());
    EXPECT_EQ(files(data()).size(), 3);
    // Two folder lines after the first Enter: one from "abc" and one from "ZABC", which added its
    // line although it matched nothing.
    EXPECT_EQ(readRaw(QStringLiteral("3139.txt")), QByteArray("\r\nC:\\data\\\r\nC:\\data\\\r\n"));
}

TEST_F(PrintFolderBatchTest, ANameTakenInThePrintFolderIsNotPrintedAndTheWalkGoesOn)
{
    // A file named ABC1.xlsx is already waiting in d/fprino before the folder is locked.
    writeWorkbook(fprino(QStringLiteral("ABC1.xlsx")), "earlier");
    const QByteArray earlier = readRaw(fprino(QStringLiteral("ABC1.xlsx")));
    const QByteArray abc1 = readRaw(data(QStringLiteral("ABC1.xlsx")));
    lock();
    enter(QStringLiteral("abc"));
    // The file is listed first, then the line giving why it was not printed.
    const QString notPrinted =
        QStringLiteral("ABC1.xlsx\t\r\nABC1.xlsx 未打印：打印文件夹 d:/fprino/ 中已有同名文件。\r\n");
    // The walk goes on past the refused name to xabc.xlsx.
    EXPECT_TRUE(st.ui.resultView.text().endsWith(notPrinted + QStringLiteral("xabc.xlsx\t\r\n")));
    // Nor at the next Enter.
    enter(QStringLiteral("abc"));
    // xabc.xlsx has already left the data folder, so the refused ABC1.xlsx is the last entry this
    // time.
    EXPECT_TRUE(st.ui.resultView.text().endsWith(notPrinted));
    EXPECT_EQ(files(printDir()), QStringList{QStringLiteral("xabc.xlsx")});
    // Neither copy of ABC1.xlsx is overwritten or moved.
    EXPECT_EQ(readRaw(fprino(QStringLiteral("ABC1.xlsx"))), earlier);
    EXPECT_EQ(readRaw(data(QStringLiteral("ABC1.xlsx"))), abc1);
}

TEST_F(PrintFolderBatchTest, APrintFolderThatCannotBeMadeStopsEveryPrintWithTheReason)
{
    lock();
    // A plain file now stands at the d/fprino path, so the print folder cannot be made again.
    ASSERT_TRUE(QDir(fprino()).removeRecursively());
    writeRaw(drives() + QStringLiteral("/d/fprino"), "a file where the print folder goes");
    enter(QStringLiteral("abc"));
    EXPECT_TRUE(st.ui.resultView.text().endsWith(
        QStringLiteral("ABC1.xlsx\t\r\nABC1.xlsx 未打印：打印文件夹 d:/fprino/ 无法建立（路径中的一部分不是文件夹）。\r\n"
                       "xabc.xlsx\t\r\nxabc.xlsx 未打印：打印文件夹 d:/fprino/ 无法建立（路径中的一部分不是文件夹）。\r\n")));
    // Each matching workbook reports the reason; none is printed and all five stay in the data
    // folder.
    EXPECT_TRUE(files(printDir()).isEmpty());
    EXPECT_EQ(files(data()).size(), 5);
}

TEST_F(PrintFolderBatchTest, NoFolderLockedAsksForOne)
{
    // A cancelled dialog empties the page box and locks nothing.
    dialogs.expectOpenFile(QString());
    enter(QStringLiteral("abc"));
    // A cancelled open-file dialog leaves the state at 0.
    EXPECT_EQ(st.printfolderlocked, 0);
    EXPECT_EQ(st.ui.pageBox().text(), QString());

    // An empty page box with no folder locked asks for the folder too.
    dialogs.expectOpenFile(QStringLiteral("C:\\data\\ab.xlsx"));
    // No answer arguments are given, so the expectation's defaults answer this message.
    dialogs.expectMessage(QStringLiteral("打印文件所在目录锁定为:     C:\\data/ab.xlsx"), Title);
    enter(QString());
    EXPECT_EQ(st.printfolderlocked, -1);
    EXPECT_EQ(readRaw(QStringLiteral("3139.txt")), QByteArray("\r\n"));
    // Both the file dialog and the message were consumed.
    EXPECT_TRUE(dialogs.allAnswered());
}

TEST_F(PrintFolderBatchTest, AFailedPrintIsReportedAndEndsTheWalk)
{
    lock();
    RecordingSpreadsheets app(dialogs);
    for (const char *name : {"ABC1.xlsx", "xabc.xlsx"})
        app.addWorkbook(data(QString::fromLatin1(name)));
    // ABC1.xlsx is marked so that its doPrintOut returns a failure message.
    app.failPrint(data(QStringLiteral("ABC1.xlsx")));
    dialogs.expectMessage(QStringLiteral("无法打印 %1").arg(data(QStringLiteral("ABC1.xlsx"))), Title);
    st.ui.pageBox().setText(QStringLiteral("abc"));
    printFolderBatch(st, dialogs, app);
    // Only ABC1.xlsx is opened: it prints sheet 1, fails and is closed, and xabc.xlsx is never
    // opened.
    EXPECT_EQ(app.log(), (QStringList{QStringLiteral("open ") + data(QStringLiteral("ABC1.xlsx")),
                                      QStringLiteral("print 1"), QStringLiteral("close")}));
    // The failed workbook is not moved, nor is any other.
    EXPECT_TRUE(files(fprino()).isEmpty());
    EXPECT_EQ(files(data()).size(), 5);
    // The page box is emptied even though the walk ended on a failure.
    EXPECT_EQ(st.ui.pageBox().text(), QString());
}

// The print service decides: a workbook is printed, and moved, only when it
// took the job.
TEST_F(PrintFolderBatchTest, AWorkbookWhosePrintNoServiceTookStaysWithTheReason)
{
    // With TOVAQ_PRINT_DIR unset, printing goes through the fake office and print service, whose
    // queued jobs the test reads.
    qunsetenv("TOVAQ_PRINT_DIR");
    test::FakeLibreOffice office;
    test::FakePrintService lp;
    lock();
    const std::pair<test::FakePrintService::Queue, QString> refusals[] = {
        {test::FakePrintService::Rejecting,
         QStringLiteral("lp: Error - Destination \"PDF\" is not accepting jobs.")},
        {test::FakePrintService::NoPrinter, QStringLiteral("lp: Error - No default destination.")},
        {test::FakePrintService::Stopped, QStringLiteral("lp: Error - Scheduler not responding.")},
    };
    // One message per Enter: the first refusal ends the walk, so xabc.xlsx is never tried. No job
    // is queued and no file moves.
    for (const auto &[queue, reason] : refusals) {
        lp.setQueue(queue);
        dialogs.expectMessage(QStringLiteral("无法打印 ABC1.xlsx：打印服务没有接受打印任务：") + reason,
                              Title);
        enter(QStringLiteral("abc"));
        EXPECT_TRUE(lp.jobs().isEmpty());
        EXPECT_TRUE(files(fprino()).isEmpty());
        EXPECT_EQ(files(data()).size(), 5);
        EXPECT_TRUE(dialogs.allAnswered());
    }

    // A paused queue takes the jobs and holds them.
    lp.setQueue(test::FakePrintService::Paused);
    const QByteArray abc1 = readRaw(data(QStringLiteral("ABC1.xlsx")));
    enter(QStringLiteral("abc"));
    // A paused queue accepts both workbooks, so both jobs exist and both files are moved.
    ASSERT_EQ(lp.jobs().size(), 2);
    // The first job ends with ABC1.xlsx's bytes as they were before the Enter.
    EXPECT_EQ(lp.jobs()[0], "%PDF-1.4 stand-in\n" + abc1);
    EXPECT_EQ(files(fprino()), (QStringList{QStringLiteral("ABC1.xlsx"), QStringLiteral("xabc.xlsx")}));
}

} // namespace
