/*
 * Tests Enter in the page box (Text1[4]), which drives printing from a folder. The first Enter
 * asks for a workbook and locks its folder. Each later Enter prints the workbooks in that folder
 * whose names contain the box text, moves them to the print folder and clears the box. The fixture
 * maps the C: drive onto a directory under drives(). Fake LibreOffice and print services stand in
 * for printing where a test needs a failure. Further tests cover a printer that refuses the job
 * and files that are not openable workbooks.
 */
#include "ConsoleFixture.h"
#include "office/FakeLibreOffice.h"
#include "office/FakePrintService.h"
#include "office/XlsxFixture.h"

#include <QDir>

using namespace tovaq;

namespace {

class PrintFolderKeyTest : public test::ConsoleTest {
protected:
    QString folder() const { return drives() + QStringLiteral("/c/data/"); }
    void writeWorkbooks()
    {
        // Only "xabc.xlsx" contains "abc", so only it should be printed and moved. "ab.xlsx" stays
        // as the control.
        for (const char *name : {"ab.xlsx", "xabc.xlsx"})
            writeRaw(folder() + QString::fromLatin1(name),
                     test::zipOf(test::oneSheetParts("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>")));
    }
    // The first Enter in the page box: locks C:\data\.
    void lockFolder()
    {
        // The open-file dialog answers with a Windows path. The lock message that follows joins
        // the folder and the file name with "/".
        dialogs.expectOpenFile(QStringLiteral("C:\\data\\ab.xlsx"));
        dialogs.expectMessage(QStringLiteral("打印文件所在目录锁定为:     C:\\data/ab.xlsx"),
                              QStringLiteral("Tovaq之查询"), AnswerOk, OkOnly);
        // Locking leaves the page box text in place (checked right after), so the next Enter can
        // reuse it.
        pageEnter(QStringLiteral("abc"));
    }
    void pageEnter(const QString &text)
    {
        st.ui.pageBox().setText(text);
        QTest::keyClick(form->Text1[4], Qt::Key_Return);
    }
};

// Enter in the page box: the first locks the folder, the next prints and moves.
TEST_F(PrintFolderKeyTest, EnterInThePageBoxLocksThenPrintsAndMoves)
{
    writeWorkbooks();
    lockFolder();
    EXPECT_EQ(st.ui.pageBox().text(), QStringLiteral("abc"));

    pageEnter(QStringLiteral("abc"));
    // After the second Enter the matching workbook sits in d/fprino, the other remains in C:\data,
    // and the box is empty.
    EXPECT_EQ(QDir(drives() + QStringLiteral("/d/fprino")).entryList(QDir::Files),
              QStringList{QStringLiteral("xabc.xlsx")});
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files), QStringList{QStringLiteral("ab.xlsx")});
    EXPECT_TRUE(st.ui.pageBox().text().isEmpty());
}

// With no printer, the print service takes no job: the clerk is told which
// workbook and why, and it stays where it was.
TEST_F(PrintFolderKeyTest, AWorkbookNoPrinterTookIsNamedAndStays)
{
    qunsetenv("TOVAQ_PRINT_DIR");
    test::FakeLibreOffice office;
    test::FakePrintService lp;
    // With no queue, the fake lp refuses the job with the error text that the expected message
    // quotes.
    lp.setQueue(test::FakePrintService::NoPrinter);
    writeWorkbooks();
    lockFolder();
    dialogs.expectMessage(
        QStringLiteral("无法打印 xabc.xlsx：打印服务没有接受打印任务：lp: Error - No default destination."),
        QStringLiteral("Tovaq之查询"));
    pageEnter(QStringLiteral("abc"));
    // A refused job moves nothing: both workbooks stay in the locked folder and the print folder
    // stays empty.
    EXPECT_TRUE(QDir(drives() + QStringLiteral("/d/fprino")).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("ab.xlsx"), QStringLiteral("xabc.xlsx")}));
    EXPECT_TRUE(dialogs.allAnswered());
}

// Files that are not workbooks are passed over without a box, and named once.
TEST_F(PrintFolderKeyTest, FilesThatAreNoWorkbooksArePassedOverAndNamedOnceAtTheEnd)
{
    // All three names contain "abc": a text file, a non-zip file with an .xlsx name, and one real
    // workbook. Only the last can be printed.
    writeRaw(folder() + QStringLiteral("abc notes.txt"), "notes");
    writeRaw(folder() + QStringLiteral("abc0.xlsx"), "a text under a workbook's name");
    writeRaw(folder() + QStringLiteral("abc1.xlsx"),
             test::zipOf(test::oneSheetParts("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>")));
    dialogs.expectOpenFile(QStringLiteral("C:\\data\\abc1.xlsx"));
    dialogs.expectMessage(QStringLiteral("打印文件所在目录锁定为:     C:\\data/abc1.xlsx"),
                          QStringLiteral("Tovaq之查询"), AnswerOk, OkOnly);
    pageEnter(QStringLiteral("abc"));

    pageEnter(QStringLiteral("abc"));
    // printDir() is checked here instead of the literal d/fprino path, and it must hold the real
    // workbook alone.
    EXPECT_EQ(QDir(printDir()).entryList(QDir::Files), QStringList{QStringLiteral("abc1.xlsx")});
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("abc notes.txt"), QStringLiteral("abc0.xlsx")}));
    // Both .xlsx names are listed, then one closing line counts the two skipped files and names
    // the first of them with its reason. This comes instead of a box per file.
    EXPECT_TRUE(resultView().endsWith(QStringLiteral(
        "abc0.xlsx\t\r\nabc1.xlsx\t\r\n有 2 个文件不是能打开的工作簿，已跳过。第一个：abc notes.txt\r\n"
        "文件名不是工作簿（.xlsx、.xlsm、.xls）。\r\n")))
        << resultView().toStdString();
    EXPECT_TRUE(dialogs.allAnswered());
}

} // namespace
