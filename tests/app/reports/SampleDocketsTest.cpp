/*
 * Runs each docket command of the sample program folder on the sample source files, as a user
 * would, and checks the captions, the set of workbooks written and a few of their cells. SetUp
 * copies four sample text files into the program folder before each test. open() loads one of them
 * into the whole view, which the commands then read. excelNotice builds the welcome message that
 * each Excel command shows first. A second test reruns the generator script and compares what it
 * makes with the committed samples.
 */
#include "DocketFixture.h"

#include "platform/FileSystem.h"

#include <QProcess>

using namespace tovaq;

namespace {

// Every docket command of the sample program folder, on its sample source
// file opened in the view, as a new user would run it.
class SampleDocketsTest : public test::DocketTest {
protected:
    void SetUp() override
    {
        DocketTest::SetUp();
        // The notices name 3137.txt and 3138.txt as auxiliary files kept in the program folder, so
        // all four files are copied, whichever one a test opens.
        for (const char *name : {"3137.txt", "3138.txt", "3139.txt", "3160.txt"})
            ASSERT_TRUE(QFile::copy(sample(QString::fromUtf8(name)), home(QString::fromUtf8(name))));
    }
    // TOVAQ_SOURCE_DIR is a string macro that literal concatenation joins to "/data/".
    static QString sample(const QString &name) { return QStringLiteral(TOVAQ_SOURCE_DIR "/data/") + name; }
    // A file that cannot be read leaves the view empty rather than failing here; the caption and
    // output checks that follow then fail instead.
    void open(const QString &name) { st.ui.wholeView.setText(readWholeFile(home(name)).value_or(QString())); }
    // The fixed opening takes the renamed file name as %1. The program folder follows it, then
    // `second`, the sentence that lists the auxiliary files this command needs.
    static QString excelNotice(const QString &file, const QString &second)
    {
        return QStringLiteral(
                   "欢迎使用excel自动化报表，首先请确认是否已经打开源数据报表.txt文件，并将其更名为%1，"
                   "并保存在此安装目录下")
                   .arg(file) +
               programFolder() + second;
    }
    // This is the auxiliary-file sentence shared by the bendocket and dandocket notices, which
    // name only 3137.txt. The docket notice names both files.
    static inline const QString WithRam =
        QStringLiteral("在此目录下，还应有包含RAM返修单号的，更名为3137.txt的辅助数据表文件。");
};

// All four commands run in turn in one program folder, so the outputFiles() list at the end holds
// what all of them wrote together.
TEST_F(SampleDocketsTest, EveryCommandWritesItsDockets)
{
    open(QStringLiteral("3139.txt"));
    batchCommand(
        QStringLiteral("An docket"),
        excelNotice(QStringLiteral("3139.txt"),
                    QStringLiteral("在此目录下，还应有，更名为3137.txt，3138.txt的辅助数据表文件。")));
    runBatch(3);
    // Only this caption is checked down to its whole ending, including the clock time and the zero
    // durations. The later runs are checked only for " OK !".
    EXPECT_TRUE(caption().endsWith(QStringLiteral(" 2   Complete 14:02:11→：0 秒。→：0 秒/张。 OK !")));

    open(QStringLiteral("3138.txt"));
    batchCommand(QStringLiteral("An bendocket"), excelNotice(QStringLiteral("3138.txt"), WithRam));
    runBatch(6);
    EXPECT_TRUE(caption().endsWith(QStringLiteral(" OK !")));

    open(QStringLiteral("3160.txt"));
    batchCommand(QStringLiteral("An dandocket"), excelNotice(QStringLiteral("3160.txt"), WithRam));
    runBatch(10);
    EXPECT_TRUE(caption().endsWith(QStringLiteral(" OK !")));

    open(QStringLiteral("3138.txt"));
    // wodben goes through command() instead of batchCommand(), and no runBatch follows it. Its
    // only prompt is the Word welcome notice, answered with OK.
    command(QStringLiteral("An wodben"), [this] {
        dialogs.expectMessage(
            QStringLiteral("欢迎使用word自动化报表，首先请确认是否已经打开源数据报表.txt文件，"
                           "并将其更名为3158.txt，并保存在此安装目录下") +
                programFolder(),
            QStringLiteral("Tovaq之查询"), AnswerOk);
    });

    // The whole set is compared, so a missing file or an extra file fails as well. Each file sits
    // in a folder named by its eight-digit date.
    EXPECT_EQ(outputFiles(), (QStringList{QStringLiteral("20160914/20160914-d-101-sn160914a1.xlsx"),
                                          QStringLiteral("20160920/20160920-d-102-sn160920b1.xlsx"),
                                          QStringLiteral("20160922/20160922_汇总.xlsx"),
                                          QStringLiteral("20161001/20161001-v001-ro77.xlsx"),
                                          QStringLiteral("20161003/20161003-v002-ro79.xlsx"),
                                          QStringLiteral("20161008/20161008-张工-sn8001-交物流.xlsx"),
                                          QStringLiteral("20161008/20161008-赵工-sn8002-批次.xlsx")}));
    // Cells are addressed as (row, column).
    Worksheet &v001 = sheetOf(output(QStringLiteral("20161001/20161001-v001-ro77.xlsx")));
    EXPECT_EQ(v001.cell(10, 2), number(3));
    EXPECT_EQ(v001.cell(10, 7), number(2));
    EXPECT_EQ(sheetOf(output(QStringLiteral("20161008/20161008-赵工-sn8002-批次.xlsx"))).cell(6, 4),
              text(QStringLiteral("P/0")));
    EXPECT_EQ(sheetOf(output(QStringLiteral("20160922/20160922_汇总.xlsx"))).cell(3, 11),
              text(QStringLiteral("SN8002")));
}

// The test is skipped when python3 cannot import openpyxl. Otherwise it runs make-dockets into
// home/made, requires the text files to match byte for byte, and requires the template workbooks
// to have equal cells.
TEST_F(SampleDocketsTest, TheScriptMakesTheSampleFilesAsCommitted)
{
    if (QProcess::execute(QStringLiteral("/usr/bin/python3"),
                          {QStringLiteral("-c"), QStringLiteral("import openpyxl")}) != 0)
        GTEST_SKIP() << "python3-openpyxl is not installed";
    const QString made = home(QStringLiteral("made"));
    ASSERT_TRUE(QDir().mkpath(made));
    ASSERT_EQ(QProcess::execute(QStringLiteral("/usr/bin/python3"),
                                {QStringLiteral(TOVAQ_SOURCE_DIR "/scripts/make-dockets"), made}),
              0);
    // A relative name is read from the program folder, where SetUp put the committed copies.
    for (const char *name : {"3137.txt", "3138.txt", "3139.txt", "3160.txt"})
        EXPECT_EQ(readRaw(QStringLiteral("made/") + QString::fromUtf8(name)),
                  readRaw(QString::fromUtf8(name)))
            << name;
    // Only rows 1 to 12 and columns 1 to 8 of each first sheet are compared, not the bytes of the
    // package.
    for (const QString &name : Templates) {
        Workbook::Opened fresh = Workbook::open(made + u'/' + name);
        Workbook::Opened kept = Workbook::open(sample(name));
        ASSERT_TRUE(fresh.book && kept.book) << name.toStdString();
        for (int r = 1; r <= 12; ++r)
            for (int c = 1; c <= 8; ++c)
                EXPECT_EQ(fresh.book->firstWorksheet().cell(r, c), kept.book->firstWorksheet().cell(r, c))
                    << name.toStdString() << " " << r << "," << c;
    }
}

} // namespace
