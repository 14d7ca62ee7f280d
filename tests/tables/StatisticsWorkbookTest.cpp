/*
 * Tests the routines that keep a statistics area on the first sheet of z1.xlsx in the program
 * folder. excelce empties that area, and writeStatisticsBlock appends label and count rows from a
 * row cursor that it mirrors into xlnextrow. excel1 and mergeSecondBlock fold a second block of
 * rows into the first, and excelsaveas copies the workbook into the output folder under a name
 * built from the given day. Every test builds z1.xlsx through makeZ1 and reads it back through the
 * Workbook API or as raw bytes, so an untouched file is checked byte for byte. Failures are
 * expected as messages on the dialogs fixture.
 */
#include "tables/StatisticsWorkbook.h"

#include "state/ProgramState.h"
#include "office/Workbook.h"
#include "office/XlsxFixture.h"
#include "support/ProgramFolderTest.h"

#include <QDir>
#include <QRandomGenerator>

using namespace tovaq;

namespace {

// A 1-based sheet position and the text makeZ1 writes there. Row 300, column 5 is E300.
struct Cell {
    int row, column;
    QString text;
};

class StatisticsWorkbookTest : public test::ProgramFolderTest {
protected:
    // z1.xlsx holding these cells on its first sheet (E300 formatted bold).
    void makeZ1(const QList<Cell> &cells)
    {
        // Every workbook starts from the same minimal sheet, whose only cell is E300 with style 1.
        // The requested cells are then set through Workbook and saved.
        writeRaw(QStringLiteral("z1.xlsx"),
                 test::zipOf(test::oneSheetParts("<row r=\"300\"><c r=\"E300\" s=\"1\"><v>3</v></c></row>")));
        auto book = open(home(QStringLiteral("z1.xlsx")));
        for (const Cell &c : cells)
            book->firstWorksheet().setText(c.row, c.column, c.text);
        // close(true) saves, and the assertion expects it to return no error.
        ASSERT_FALSE(book->close(true));
    }
    static std::unique_ptr<Workbook> open(const QString &path)
    {
        // Any open error fails the calling test with its text.
        Workbook::Opened opened = Workbook::open(path);
        EXPECT_FALSE(opened.error) << opened.error.value_or(QString()).toStdString();
        return std::move(opened.book);
    }
    QString z1Text(int row, int column) const
    {
        return open(home(QStringLiteral("z1.xlsx")))->firstWorksheet().cell(row, column).toText();
    }

    ProgramState st;
};

TEST_F(StatisticsWorkbookTest, ExcelceEmptiesTheStatisticsAreaAndNothingElse)
{
    // The area spans rows 5 to 500 and columns 1 to 10. The cells at row 4, column 11 and row 501
    // lie just outside it and must survive.
    makeZ1({{4, 1, QStringLiteral("head")},
            {5, 1, QStringLiteral("a")},
            {5, 10, QStringLiteral("j")},
            {500, 10, QStringLiteral("9")},
            {5, 11, QStringLiteral("k")},
            {501, 1, QStringLiteral("below")}});
    ASSERT_TRUE(excelce(dialogs));
    auto book = open(home(QStringLiteral("z1.xlsx")));
    Worksheet &s = book->firstWorksheet();
    for (const auto &[row, column] : {std::pair{5, 1}, {5, 10}, {500, 10}, {300, 5}})
        EXPECT_TRUE(s.cell(row, column).isEmpty()) << row << "," << column;
    EXPECT_EQ(s.cell(4, 1).toText(), QStringLiteral("head"));
    EXPECT_EQ(s.cell(5, 11).toText(), QStringLiteral("k"));
    EXPECT_EQ(s.cell(501, 1).toText(), QStringLiteral("below"));
    // The raw sheet XML shows E300 keeps style s="1" with its value gone, so only values are
    // cleared.
    const QByteArray sheet =
        test::partsOf(readRaw(QStringLiteral("z1.xlsx"))).at(QStringLiteral("xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(sheet.contains("<c r=\"E300\" s=\"1\"/>")); // the format stays
}

TEST_F(StatisticsWorkbookTest, AStatisticsBlockWritesUpperCasedValuesAndCountsFromItsRow)
{
    makeZ1({});
    std::int16_t row = 5;
    // Labels go down column 2 from the cursor row, upper-cased, and the counts go in column 3 as
    // numbers. A label that reads as a number, such as "123", is stored as the number 123.
    ASSERT_TRUE(writeStatisticsBlock(
        st, dialogs, {QStringLiteral("z1a"), QStringLiteral("b-2"), QStringLiteral("123")},
        {QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("5")}, row, 2, 1));
    // Three values move the cursor from 5 to 8, and xlnextrow takes the same value.
    EXPECT_EQ(row, 8);
    EXPECT_EQ(st.xlnextrow, 8);
    auto book = open(home(QStringLiteral("z1.xlsx")));
    Worksheet &s = book->firstWorksheet();
    EXPECT_EQ(s.cell(5, 2), CellValue::fromText(QStringLiteral("Z1A")));
    EXPECT_EQ(s.cell(5, 3), CellValue::fromNumber(2));
    EXPECT_EQ(s.cell(6, 2), CellValue::fromText(QStringLiteral("B-2")));
    EXPECT_EQ(s.cell(7, 2), CellValue::fromNumber(123));
    EXPECT_EQ(s.cell(7, 3), CellValue::fromNumber(5));
    EXPECT_TRUE(s.cell(8, 2).isEmpty());

    // No value: nothing written, the cursor stays.
    const QByteArray before = readRaw(QStringLiteral("z1.xlsx"));
    std::int16_t other = 12;
    // With no values the cursor stays at 12, but xlnextrow is still set to it. The unchanged bytes
    // show the workbook is not saved again.
    ASSERT_TRUE(writeStatisticsBlock(st, dialogs, {}, {}, other, 1, 3));
    EXPECT_EQ(other, 12);
    EXPECT_EQ(st.xlnextrow, 12);
    EXPECT_EQ(readRaw(QStringLiteral("z1.xlsx")), before);
}

TEST_F(StatisticsWorkbookTest, AFailedStepReportsAndChangesNothing)
{
    std::int16_t row = 5;
    st.xlnextrow = 3;
    const QString missing =
        QStringLiteral("无法打开工作簿 %1：文件不存在。").arg(home(QStringLiteral("z1.xlsx")));
    dialogs.expectMessage(missing, QStringLiteral("Tovaq"));
    // A missing workbook is reported, and neither the cursor nor xlnextrow moves.
    EXPECT_FALSE(writeStatisticsBlock(st, dialogs, {QStringLiteral("a")}, {QStringLiteral("1")}, row, 2, 1));
    EXPECT_EQ(row, 5);
    EXPECT_EQ(st.xlnextrow, 3);
    dialogs.expectMessage(missing, QStringLiteral("Tovaq"));
    EXPECT_FALSE(excelce(dialogs));
    dialogs.expectMessage(missing, QStringLiteral("Tovaq"));
    EXPECT_FALSE(excelsaveas(st, dialogs, QDate(2026, 12, 14)));

    makeZ1({});
    const QByteArray before = readRaw(QStringLiteral("z1.xlsx"));
    // Two rows from 32766 would leave the cursor at 32768, past what std::int16_t can hold. The
    // block is refused, and the file and cursor stay as they were.
    row = 32766;
    dialogs.expectMessage(QStringLiteral("统计结果从第 32766 行起共 2 行，超过了第 32767 行，无法写入 %1。")
                              .arg(home(QStringLiteral("z1.xlsx"))),
                          QStringLiteral("Tovaq"));
    EXPECT_FALSE(writeStatisticsBlock(st, dialogs, {QStringLiteral("a"), QStringLiteral("b")},
                                      {QStringLiteral("1"), QStringLiteral("1")}, row, 2, 1));
    EXPECT_EQ(row, 32766);
    EXPECT_EQ(readRaw(QStringLiteral("z1.xlsx")), before);
}

// The layout "An label" leaves: first block rows 5-7, second block rows 8-11.
TEST_F(StatisticsWorkbookTest, Excel1MergesTheSecondBlockIntoTheFirst)
{
    // In the first block, rows 5 to 7, column A is matched against the second block, rows 8 to 11.
    // The count is in column D.
    makeZ1({{5, 1, QStringLiteral("M1")},
            {5, 2, QStringLiteral("X")},
            {5, 3, QStringLiteral("4")},
            {6, 1, QStringLiteral("M2")},
            {6, 2, QStringLiteral("Y")},
            {6, 3, QStringLiteral("3")},
            {7, 1, QString()},
            {7, 2, QStringLiteral("W")},
            {7, 4, QStringLiteral("99")},
            {8, 1, QStringLiteral("M2")},
            {8, 2, QStringLiteral("X")},
            {8, 4, QStringLiteral("6")},
            {9, 1, QStringLiteral("M3")},
            {9, 2, QStringLiteral("Y")},
            {9, 4, QStringLiteral("2")},
            {10, 1, QStringLiteral("M2")},
            {10, 2, QStringLiteral("Z")},
            {10, 4, QStringLiteral("8")},
            {11, 2, QStringLiteral("V")},
            {11, 4, QStringLiteral("5")}});
    // block2end is one past the last second-block row, so the rows are 8 to 11.
    st.block2start = 8;
    st.block2end = 12;
    // excel1 gets the workbook path from an open-file dialog.
    dialogs.expectOpenFile(home(QStringLiteral("z1.xlsx")));
    ASSERT_TRUE(excel1(st, dialogs));
    auto book = open(home(QStringLiteral("z1.xlsx")));
    Worksheet &s = book->firstWorksheet();
    const auto text = [&s](int row, int column) { return s.cell(row, column).toText(); };
    // Row 6 (M2) matches rows 8 and 10 in turn. Each match clears A, B and D of the second-block
    // row and copies its D into D6, so the last match leaves 8.
    EXPECT_EQ(text(6, 4), QStringLiteral("8")); // the last matching row gives the count
    EXPECT_EQ(text(5, 4), QString());           // no match: untouched
    for (int row : {8, 10})
        for (int column : {1, 2, 4})
            EXPECT_EQ(text(row, column), QString()) << row << "," << column;
    EXPECT_EQ(text(9, 1), QStringLiteral("M3")); // only in the second block: kept
    EXPECT_EQ(text(9, 4), QStringLiteral("2"));
    // The empty first-block A7 matches every second-block row whose A is empty
    // by then: 8, 10 and 11; the last, row 11, gives its count and is emptied.
    EXPECT_EQ(text(7, 4), QStringLiteral("5"));
    EXPECT_EQ(text(11, 2), QString());
    EXPECT_EQ(text(11, 4), QString());
    // Only the second-block row's A, B and D are cleared, so the first block's B7 stays W. D7's
    // own 99 is overwritten.
    EXPECT_EQ(text(7, 2), QStringLiteral("W"));
}

TEST_F(StatisticsWorkbookTest, Excel1WithACancelledDialogDoesNothing)
{
    makeZ1({{5, 1, QStringLiteral("A")}, {6, 1, QStringLiteral("A")}, {6, 4, QStringLiteral("1")}});
    const QByteArray before = readRaw(QStringLiteral("z1.xlsx"));
    st.block2start = 6;
    st.block2end = 7;
    // An empty path stands for a cancelled dialog: excel1 still returns true and leaves the file's
    // bytes untouched.
    dialogs.expectOpenFile(QString());
    EXPECT_TRUE(excel1(st, dialogs));
    EXPECT_EQ(readRaw(QStringLiteral("z1.xlsx")), before);
}

// The grouped merge gives exactly what comparing every pair in order gives.
TEST_F(StatisticsWorkbookTest, TheGroupedMergeMatchesThePairwiseOne)
{
    // A fixed seed keeps the rounds repeatable. Column A values are empty or one of four texts, so
    // duplicate and empty matches occur often.
    QRandomGenerator random(2109);
    for (int round = 0; round < 20; ++round) {
        const int start = 6 + static_cast<int>(random.bounded(8));
        const std::int16_t end = static_cast<std::int16_t>(start + 1 + random.bounded(10));
        QList<Cell> cells;
        for (int row = 5; row < end + 2; ++row) {
            const int value = static_cast<int>(random.bounded(5));
            cells.append({row, 1, value == 0 ? QString() : QStringLiteral("v%1").arg(value)});
            cells.append({row, 2, QStringLiteral("b%1").arg(row)});
            cells.append({row, 4, random.bounded(4) == 0 ? QString() : QString::number(row * 10)});
        }
        makeZ1(cells);
        auto grouped = open(home(QStringLiteral("z1.xlsx")));
        auto pairwise = open(home(QStringLiteral("z1.xlsx")));
        mergeSecondBlock(grouped->firstWorksheet(), start, end);
        Worksheet &p = pairwise->firstWorksheet();
        // The reference compares every first-block row with every second-block row in order, with
        // the same clears and copy as excel1.
        for (int i = 5; i <= start - 1; ++i)
            for (int j = start; j <= end - 1; ++j)
                if (p.cell(j, 1) == p.cell(i, 1)) {
                    p.setValue(j, 1, CellValue());
                    p.setValue(j, 2, CellValue());
                    p.setValue(i, 4, p.cell(j, 4));
                    p.setValue(j, 4, CellValue());
                }
        // The check runs to end+1 so that the row just after the second block is also shown
        // unchanged.
        for (int row = 5; row < end + 2; ++row)
            for (int column : {1, 2, 4})
                EXPECT_EQ(grouped->firstWorksheet().cell(row, column), p.cell(row, column))
                    << "round " << round << " cell " << row << "," << column;
    }
}

TEST_F(StatisticsWorkbookTest, ExcelsaveasWritesTheDatedCopyIntoTheOutputFolder)
{
    makeZ1({{5, 1, QStringLiteral("first")}});
    const QByteArray z1 = readRaw(QStringLiteral("z1.xlsx"));
    // The output folder is given as a drive path. The test expects it to resolve under drives() as
    // /d/ followed by the rest of the path.
    st.tr = QStringLiteral("d:\\Atovaq output\\");
    const QString folder = drives() + QStringLiteral("/d/Atovaq output");
    QDir().mkpath(folder);
    ASSERT_TRUE(excelsaveas(st, dialogs, QDate(2026, 12, 14)));
    const QString copy = folder + QStringLiteral("/2026-12-14-Halvek.xlsx");
    EXPECT_EQ(readRaw(copy), z1);
    EXPECT_EQ(readRaw(QStringLiteral("z1.xlsx")), z1);

    // A second run the same day replaces the copy.
    makeZ1({{5, 1, QStringLiteral("second")}});
    // A second copy on the same day replaces the first, so the folder still holds one file.
    ASSERT_TRUE(excelsaveas(st, dialogs, QDate(2026, 12, 14)));
    EXPECT_EQ(open(copy)->firstWorksheet().cell(5, 1).toText(), QStringLiteral("second"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1);

    // An output folder gone since it was set is made again.
    st.tr = QStringLiteral("d:\\gone\\");
    ASSERT_TRUE(excelsaveas(st, dialogs, QDate(2026, 12, 15)));
    EXPECT_EQ(readRaw(drives() + QStringLiteral("/d/gone/2026-12-15-Halvek.xlsx")),
              readRaw(QStringLiteral("z1.xlsx")));

    // A copy that cannot be saved is reported.
    QDir().mkpath(drives() + QStringLiteral("/d/gone/2026-12-16-Halvek.xlsx"));
    dialogs.expectMessage(
        QStringLiteral("无法保存工作簿 %1/d/gone/2026-12-16-Halvek.xlsx：文件无法写入（目标是一个文件夹）。")
            .arg(drives()),
        QStringLiteral("Tovaq"));
    EXPECT_FALSE(excelsaveas(st, dialogs, QDate(2026, 12, 16)));
}

} // namespace
