#include "office/FakeLibreOffice.h"
#include "office/FakePrintService.h"
#include "office/Workbook.h"
#include "office/XlsxFixture.h"
#include "support/ProgramFolderTest.h"

#include <QDir>

using namespace tovaq;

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
    EXPECT_EQ(*f, QStringLiteral("无法打印 abc1.xlsx：LibreOffice 报告错误：simulated failure"));
    EXPECT_EQ(lp.calls().size(), 1);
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

} // namespace
