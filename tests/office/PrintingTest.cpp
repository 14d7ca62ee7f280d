#include "office/FakeLibreOffice.h"
#include "office/FakePrintService.h"
#include "office/Workbook.h"
#include "office/XlsxFixture.h"
#include "support/OpenAt.h"
#include "support/ProcessesAtOnce.h"
#include "support/ProgramFolderTest.h"

#include <QDir>
#include <QSet>

#include <dlfcn.h>
#include <fcntl.h>

#include <cerrno>
#include <cstdarg>

using namespace tovaq;

namespace {
// Set, every link fails with it, as on a file system without hard links.
int linkFailure = 0;
// Set, every renameat2 fails with it, as on a file system that cannot rename
// without replacing.
int renameFailure = 0;
} // namespace

// Stands in for the C library's linkat in this binary.
extern "C" int linkat(int fromFolder, const char *from, int toFolder, const char *to, int flags) noexcept
{
    if (linkFailure) {
        errno = linkFailure;
        return -1;
    }
    static const auto real =
        reinterpret_cast<int (*)(int, const char *, int, const char *, int)>(dlsym(RTLD_NEXT, "linkat"));
    return real(fromFolder, from, toFolder, to, flags);
}

// Stands in for the C library's openat in this binary: a file system
// without hard links offers no file without a name either.
extern "C" int openat(int folder, const char *name, int flags, ...)
{
    va_list rest;
    va_start(rest, flags);
    const int fd = tovaq::test::openAtUnless(linkFailure ? EOPNOTSUPP : 0, folder, name, flags, rest);
    va_end(rest);
    return fd;
}

// Stands in for the C library's renameat2 in this binary.
extern "C" int renameat2(int fromFolder, const char *from, int toFolder, const char *to,
                         unsigned flags) noexcept
{
    if (renameFailure) {
        errno = renameFailure;
        return -1;
    }
    static const auto real = reinterpret_cast<int (*)(int, const char *, int, const char *, unsigned)>(
        dlsym(RTLD_NEXT, "renameat2"));
    return real(fromFolder, from, toFolder, to, flags);
}

namespace {

class PrintingTest : public test::ProgramFolderTest {
protected:
    std::unique_ptr<Workbook> openFixture(const test::Parts &parts,
                                          const QString &name = QStringLiteral("abc1.xlsx"))
    {
        writeRaw(name, test::zipOf(parts));
        Workbook::Opened opened = Workbook::open(home(name));
        EXPECT_FALSE(opened.error);
        return std::move(opened.book);
    }
    QStringList printed() const { return QDir(printDir()).entryList(QDir::Files, QDir::Name); }
};

TEST_F(PrintingTest, WithAPrintFolderTheSavedFileLandsThere)
{
    auto book = openFixture(test::oneSheetParts("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"));
    ASSERT_TRUE(book);
    ASSERT_FALSE(book->printOut());
    ASSERT_FALSE(book->printOut());
    EXPECT_EQ(printed(), (QStringList{QStringLiteral("abc1 (2).xlsx"), QStringLiteral("abc1.xlsx")}));
    EXPECT_EQ(readRaw(printDir() + QStringLiteral("/abc1.xlsx")), readRaw(QStringLiteral("abc1.xlsx")));
}

// Programs printing a workbook of one name at the same moment each get a job
// of their own, whole, where the file system has hard links and where it
// has none (by any of the errors that tell so).
TEST_F(PrintingTest, PrintsOfOneNameAtOnceEachKeepTheirOwnJob)
{
    constexpr int Prints = 8;
    auto book = openFixture(test::oneSheetParts(QByteArray()), QStringLiteral("same.xlsx"));
    ASSERT_TRUE(book);
    // Each program prints the workbook with a number of its own in A1.
    const auto printOne = [&book](int i) {
        book->firstWorksheet().setText(1, 1, QString::number(100 + i));
        return !book->printOut();
    };
    for (const int noLinks : {0, EPERM, EOPNOTSUPP, ENOSYS}) {
        QDir(printDir()).removeRecursively();
        linkFailure = noLinks;
        EXPECT_EQ(test::failuresInProcessesAtOnce(Prints, printOne), 0) << noLinks;
        linkFailure = 0;
        const QStringList jobs = printed();
        EXPECT_EQ(jobs.size(), Prints) << jobs.join(u' ').toStdString();
        EXPECT_EQ(QDir(printDir()).entryList(QDir::Files | QDir::Hidden).size(), jobs.size());
        QSet<int> seen;
        for (const QString &job : jobs) {
            const QByteArray sheet =
                test::partsOf(readRaw(printDir() + u'/' + job))[QStringLiteral("xl/worksheets/sheet1.xml")];
            for (int i = 0; i < Prints; ++i)
                if (sheet.contains("<v>" + QByteArray::number(100 + i) + "</v>"))
                    seen << i;
        }
        EXPECT_EQ(seen.size(), Prints) << noLinks;
    }
}

TEST_F(PrintingTest, ASheetIsPrintedAloneWithItsUnsavedChanges)
{
    auto book = openFixture(test::templateParts());
    ASSERT_TRUE(book);
    const QByteArray before = readRaw(QStringLiteral("abc1.xlsx"));
    book->worksheet(2)->setText(2, 1, QStringLiteral("unsaved"));
    ASSERT_FALSE(book->printOut(2));
    EXPECT_TRUE(book->changed());
    EXPECT_EQ(readRaw(QStringLiteral("abc1.xlsx")), before);

    ASSERT_EQ(printed(), QStringList{QStringLiteral("abc1.xlsx")});
    const test::Parts job = test::partsOf(readRaw(printDir() + QStringLiteral("/abc1.xlsx")));
    const QByteArray workbook = job.at(QStringLiteral("xl/workbook.xml"));
    EXPECT_TRUE(workbook.contains("<sheet name=\"Stats\" sheetId=\"1\" r:id=\"rId1\" state=\"hidden\"/>"));
    EXPECT_TRUE(workbook.contains("<sheet name=\"Second\" sheetId=\"2\" r:id=\"rId2\"/>"));
    EXPECT_TRUE(workbook.contains("activeTab=\"1\""));
    EXPECT_TRUE(job.at(QStringLiteral("xl/worksheets/sheet2.xml")).contains("unsaved"));
}

TEST_F(PrintingTest, APrintIsAPdfByLibreOfficeThatThePrintServiceTakes)
{
    qunsetenv("TOVAQ_PRINT_DIR");
    auto book = openFixture(test::oneSheetParts(QByteArray()));
    ASSERT_TRUE(book);
    {
        test::FakeLibreOffice none(false);
        Failure f = book->printOut();
        ASSERT_TRUE(f);
        EXPECT_EQ(*f, QStringLiteral("无法打印 abc1.xlsx：没有安装打印服务（找不到 lp 命令）"));
        test::FakePrintService lp;
        f = book->printOut();
        ASSERT_TRUE(f);
        EXPECT_EQ(*f, QStringLiteral("无法打印 abc1.xlsx：没有安装 LibreOffice"));
        EXPECT_TRUE(lp.calls().isEmpty());
    }
    test::FakeLibreOffice office;
    test::FakePrintService lp;
    ASSERT_FALSE(book->printOut());
    const QStringList calls = office.calls();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_TRUE(calls[0].contains(QStringLiteral("--headless")));
    EXPECT_TRUE(calls[0].contains(QStringLiteral("--convert-to pdf ")));
    EXPECT_TRUE(calls[0].endsWith(home(QStringLiteral("abc1.xlsx"))));
    ASSERT_EQ(lp.jobs().size(), 1);
    ASSERT_EQ(lp.calls().size(), 1);
    EXPECT_TRUE(lp.calls()[0].startsWith(QStringLiteral("-t abc1.xlsx -- ")));
    EXPECT_EQ(lp.jobs()[0], "%PDF-1.4 stand-in\n" + readRaw(QStringLiteral("abc1.xlsx")));

    office.failFromNowOn();
    const Failure f = book->printOut();
    ASSERT_TRUE(f);
    EXPECT_EQ(*f, QStringLiteral("无法打印 abc1.xlsx：LibreOffice 报告错误（退出码 1）：simulated failure"));
    EXPECT_EQ(lp.calls().size(), 1);
}

// LibreOffice writes start-up warnings on every run: a failed print gives
// its exit status or the file it did not make, and what else it said.
TEST_F(PrintingTest, LibreOfficesWarningsAreNotTheReasonOfAFailedPrint)
{
    qunsetenv("TOVAQ_PRINT_DIR");
    auto book = openFixture(test::oneSheetParts(QByteArray()));
    ASSERT_TRUE(book);
    struct Case {
        void (test::FakeLibreOffice::*fault)();
        QString reason;
    } cases[] = {
        {&test::FakeLibreOffice::failFromNowOn,
         QStringLiteral("LibreOffice 报告错误（退出码 1）：simulated failure")},
        {&test::FakeLibreOffice::loseFromNowOn,
         QStringLiteral("LibreOffice 没有生成转换后的文件：Error: source file could not be loaded")},
    };
    for (const Case &c : cases) {
        test::FakeLibreOffice office;
        test::FakePrintService lp;
        office.warnFromNowOn();
        (office.*c.fault)();
        const Failure f = book->printOut();
        ASSERT_TRUE(f);
        EXPECT_EQ(*f, QStringLiteral("无法打印 abc1.xlsx：") + c.reason);
        EXPECT_TRUE(lp.calls().isEmpty());
    }
}

TEST_F(PrintingTest, AnUnwritablePrintFolderIsReported)
{
    writeRaw(QStringLiteral("not a folder"), "x");
    qputenv("TOVAQ_PRINT_DIR", QFile::encodeName(home(QStringLiteral("not a folder"))));
    auto book = openFixture(test::oneSheetParts(QByteArray()));
    ASSERT_TRUE(book);
    const Failure f = book->printOut();
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->startsWith(QStringLiteral("无法打印 abc1.xlsx："))) << f->toStdString();
}

// A print whose job cannot be staged beside its workbook (its folder went
// away), or cannot take its name in the print folder (a name of the
// program's own hidden files), says why.
TEST_F(PrintingTest, APrintThatCannotWriteItsJobSaysWhy)
{
    auto changed = openFixture(test::oneSheetParts(QByteArray()), QStringLiteral("gone/abc1.xlsx"));
    ASSERT_TRUE(changed);
    changed->firstWorksheet().setText(1, 1, QStringLiteral("changed"));
    ASSERT_TRUE(QDir(home(QStringLiteral("gone"))).removeRecursively());
    Failure f = changed->printOut();
    ASSERT_TRUE(f);
    EXPECT_EQ(*f, QStringLiteral("无法打印 abc1.xlsx：无法准备打印文件（文件夹不存在）。"));

    const QString hidden = QStringLiteral(".~tovaq.abcde12345.xlsx");
    auto named = openFixture(test::oneSheetParts(QByteArray()), hidden);
    ASSERT_TRUE(named);
    f = named->printOut();
    ASSERT_TRUE(f);
    EXPECT_EQ(*f, QStringLiteral("无法打印 %1：不能写入打印文件夹 %2（这个名称是本程序临时文件的名称）")
                      .arg(hidden, printDir()));
    EXPECT_EQ(printed(), QStringList());
}

// Where the file system can neither link a name nor rename without
// replacing, the print fails with that reason and leaves nothing behind.
TEST_F(PrintingTest, AFileSystemThatCannotKeepANameFreeIsNamed)
{
    auto book = openFixture(test::oneSheetParts(QByteArray()));
    ASSERT_TRUE(book);
    linkFailure = EPERM;
    renameFailure = EINVAL;
    const Failure f = book->printOut();
    linkFailure = renameFailure = 0;
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->contains(QStringLiteral("（文件系统不支持所需的操作）"))) << f->toStdString();
    EXPECT_EQ(QDir(printDir()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

} // namespace
