/*
 * Checks excelbijiaok, which fills repair-order rows of a workbook copy from selected records and
 * the rule table partrules.txt in the program folder, and it also checks the wct rounding
 * function. SetUp writes the small rule table before each test. runCases builds one workbook row
 * per case from row 12 and turns the case's records into lines keyed to that row. It then selects
 * them with the query "4900", queues the file dialog and runs the job. Results are read back from
 * cells 5 to 12 of Aorder.xlsx in the out folder and from the window caption.
 */
#include "platform/Numbers.h"
#include "repairsheets/FeeRules.h"
#include "repairsheets/RepairRuns.h"

#include "RepairFixture.h"

#include <QFile>

using namespace tovaq;

namespace {

// A row of the workbook and the records keyed to it. Texts in UTF-8:
// records as "fault;repair;fee" (record columns 13, 14 and 16), the cells
// 5 to 12 expected after the run joined by ",".
struct Case {
    const char *what;
    const char *model;
    const char *filled; // cell 5 before the run ("" for an empty row); cell 6 gets it & "修"
    QList<const char *> records;
    // The expected cells 5 to 12 are joined by "," and compared as one text: fault, repair, part
    // numbers, quantity, record fee, the two rule fees and the total.
    const char *cells;
};

class RepairOrderTest : public test::RepairTest {
protected:
    void SetUp() override
    {
        RepairTest::SetUp();
        writeAnsi(QStringLiteral("partrules.txt"), test::smallRuleTable());
    }

    // One row a case from row 12 on, keyed 101, 102, ...; the records keyed likewise.
    void runCases(const QList<Case> &cases, QList<test::SheetCell> cells = {})
    {
        QStringList lines;
        int row = 12;
        for (const Case &c : cases) {
            // Keys are 89 plus the row, so row 12 gets "101", and the sheet and the record lines
            // share that key.
            const QString key = QString::number(89 + row);
            cells << test::SheetCell{row, 1, key} << test::SheetCell{row, 2, QString::fromUtf8(c.model)};
            const QString filled = QString::fromUtf8(c.filled);
            if (!filled.isEmpty())
                cells << test::SheetCell{row, 5, filled} << test::SheetCell{row, 6, filled + u'修'};
            for (const char *r : c.records) {
                const QStringList f = QString::fromUtf8(r).split(u';');
                // Record column 1 holds the query "4900" and column 4 the row's key. The case's
                // three texts go to columns 13, 14 and 16, so a record with no fee ends in an
                // empty field.
                lines << record({{1, QStringLiteral("4900")}, {4, key}, {13, f[0]}, {14, f[1]}, {16, f[2]}});
            }
            ++row;
        }
        // Any preset cells passed in are written along with the case cells, so a test can put text
        // into a cell such as the quantity.
        makeWorkbook(QStringLiteral("order.xlsx"), cells);
        select(lines, QStringLiteral("4900"));
        dialogs.expectOpenFile(inFolder(QStringLiteral("order.xlsx")));
        excelbijiaok(st, dialogs, spreadsheets);
    }
};

TEST_F(RepairOrderTest, ChainsFeesAndTotalFillEachRow)
{
    // The expected totals in cell 12 equal cells 9 to 11 added, times 1.404, through wct. For
    // example, 45 + 15 = 60 gives 84.24, 100 + 30 + 7 = 137 gives 192.35, 45 + 12 = 57 gives 80.03
    // and 100 + 50 + 10 = 160 gives 224.64.
    const QList<Case> cases{
        {"first-record chain, both patterns of the quantity pair, carrier fees",
         "XK-16电信级以太网交换机",
         "",
         {"不开机;换风扇;"},
         "|不开机,|换风扇,|11111111,3,,45,15,84.24"},
        {"first-record chain, first pattern alone",
         "XK-17电信级以太网交换机",
         "",
         {"不开机;换风扇;"},
         "|不开机,|换风扇,|11111111,4,,45,15,84.24"},
        {"append chain on a row filled before, both rules of the pair",
         "XK-16",
         "|旧",
         {"不开机;换风扇;"},
         "|旧|不开机,|旧修|换风扇,|11111111|11111111,7,,,,"},
        {"keyword block, then the append chain for the second record",
         "FT-4 FT-5收发器",
         "",
         {"坏;换以太网转换芯片;100", "坏2;换电源 换以太网转换芯片;"},
         "|坏|坏2,|换以太网转换芯片|换电源 换以太网转换芯片,|66666663|55555555|66666662|66666663,4,100,30,7,"
         "192.35"},
        {"the block's first pattern ends the block",
         "FT-3 FT-4收发器",
         "",
         {"坏;换以太网转换芯片;"},
         "|坏,|换以太网转换芯片,|66666661,1,,30,7,51.95"},
        {"the keyword-only rule overrides the block",
         "FT-4收发器",
         "",
         {"坏;换以太网转换芯片换复位芯片;"},
         "|坏,|换以太网转换芯片换复位芯片,|77777777,1,,30,7,51.95"},
        {"trailing blank: only the append chain's twin matches at the end of the text",
         "QS交换机",
         "",
         {"x;换数据缓存芯片;", "y;换数据缓存芯片;"},
         "|x|y,|换数据缓存芯片|换数据缓存芯片,||44444444,1,,45,12,80.03"},
        {"trailing blank: a blank after the phrase matches the first-record twin",
         "QS交换机",
         "",
         {"x;换数据缓存芯片 完成;"},
         "|x,|换数据缓存芯片 完成,|44444444,1,,45,12,80.03"},
        {"monitoring model, no record", "监控主机", "", {}, ",,,0,0,50,10,84.24"},
        {"scrapped: the first fee becomes 0", "监控主机", "", {"坏;报废;"}, "|坏,|报废,|,0,0,0,10,14.04"},
        {"out of warranty", "X1", "", {"超出保修;检测;"}, "元器件老化,|检测,|,,,,,"},
        {"unguarded rule's fees, then the family's overwrite them",
         "GM-1收发器",
         "",
         {"a;换光模块;20"},
         "|a,|换光模块,|22222222,1,20,30,7,80.03"},
        {"fee check after the carrier guard",
         "XK-9电信级以太网交换机",
         "",
         {"a;换变压器;"},
         "|a,|换变压器,|88888888,1,,50,20,98.28"},
        {"a model fee rule keeps the record fee the chain wrote",
         "监控收发器",
         "",
         {"a;检测;100"},
         "|a,|检测,|,0,100,50,10,224.64"},
        {"model fee rule 8 by its second pattern sets only the second fee",
         "NV-8",
         "",
         {},
         ",,,0,,,10,14.04"},
    };
    runCases(cases);
    const std::unique_ptr<Workbook> book = openBook(inOut(QStringLiteral("Aorder.xlsx")));
    ASSERT_TRUE(book);
    // Case i sits in row 12 + i, and a mismatch is reported with the case's description.
    for (int i = 0; i < cases.size(); ++i) {
        QStringList got;
        for (int c = 5; c <= 12; ++c)
            got << book->firstWorksheet().cell(12 + i, c).toText();
        EXPECT_EQ(got.join(u','), QString::fromUtf8(cases[i].cells)) << cases[i].what;
    }
    // A run that met no error ends the caption with " OK !".
    EXPECT_TRUE(st.ui.caption.text().endsWith(QStringLiteral(" OK !")));
}

TEST_F(RepairOrderTest, TheSampleTableFillsACarrierSwitchRow)
{
    // The sample table from the source tree's data folder replaces the small one, so this case
    // checks its rules for a carrier switch with a fan repair.
    QFile::remove(home(QStringLiteral("partrules.txt")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TOVAQ_SOURCE_DIR "/data/partrules.txt"),
                            home(QStringLiteral("partrules.txt"))));
    runCases({{"", "XK-2100-6电信级以太网交换机", "", {"不转;换风扇;"}, ""}});
    const std::unique_ptr<Workbook> book = openBook(inOut(QStringLiteral("Aorder.xlsx")));
    ASSERT_TRUE(book);
    QStringList got;
    for (int c = 7; c <= 12; ++c)
        got << book->firstWorksheet().cell(12, c).toText();
    // Cell 7 holds the sample table's part number, followed by quantity 3, fees 45 and 15, and
    // total 84.24.
    EXPECT_EQ(got.join(u','), QStringLiteral("|31470001,3,,45,15,84.24"));
}

TEST_F(RepairOrderTest, APartNumberWithLeadingZerosKeepsThem)
{
    writeAnsi(QStringLiteral("partrules.txt"),
              QStringLiteral("row A \"QS\" \"灯板\" 01234567 1\nlist append\nrule A\nlist first\nrule A\n"));
    // The part number comes out as "|01234567" with its leading zero, so it is written as text,
    // not as the number 1234567.
    runCases({{"", "QS", "", {"a;灯板;"}, ""}});
    EXPECT_EQ(cellOf(inOut(QStringLiteral("Aorder.xlsx")), 12, 7), QStringLiteral("|01234567"));
}

TEST_F(RepairOrderTest, AQuantityCellHoldingWordsCountsAsZeroAndTheCaptionSaysError)
{
    // Row 12 is filled before, so the append chain adds rule S1's quantity 1 to the preset "两个".
    // That text counts as 0, which gives 1, and the caption then reports the error.
    runCases({{"", "QS交换机", "|旧", {"a;换电源;"}, ""}}, {{12, 8, QStringLiteral("两个")}});
    EXPECT_EQ(cellOf(inOut(QStringLiteral("Aorder.xlsx")), 12, 7), QStringLiteral("|33333333"));
    EXPECT_EQ(cellOf(inOut(QStringLiteral("Aorder.xlsx")), 12, 8), QStringLiteral("1"));
    EXPECT_TRUE(st.ui.caption.text().endsWith(QStringLiteral(" ERROR !")))
        << st.ui.caption.text().toStdString();
}

TEST_F(RepairOrderTest, ABrokenRuleTableIsNamedAndNothingIsOpened)
{
    writeAnsi(QStringLiteral("partrules.txt"), QStringLiteral("list append\nrule Q\n"));
    dialogs.expectMessage(
        QStringLiteral("规则表 %1 第 2 行：未定义的规则行“Q”。").arg(home(QStringLiteral("partrules.txt"))),
        QStringLiteral("Tovaq"));
    excelbijiaok(st, dialogs, spreadsheets);
    EXPECT_EQ(st.ui.caption.text(), QStringLiteral("Tovaq "));
}

TEST(Wct, RoundsHalfUpAtTheThirdDecimal)
{
    // Values are rounded to two decimals with half going up, and trailing zeros are dropped, so
    // 140.4 stays 140.4 and 7.999999 becomes 8. 2.675 is stored as a double just below 2.675, yet
    // it still gives 2.68.
    const std::pair<double, const char *> cases[] = {
        {57 * 1.404, "80.03"},   {100 * 1.404, "140.4"}, {110 * 1.404, "154.44"}, {12 * 1.404, "16.85"},
        {137 * 1.404, "192.35"}, {0.125, "0.13"},        {7.999999, "8"},         {2.675, "2.68"}};
    for (auto [value, text] : cases)
        EXPECT_EQ(wct(value), QString::fromUtf8(text)) << value;
}

} // namespace
