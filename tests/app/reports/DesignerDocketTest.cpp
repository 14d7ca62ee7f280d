/*
 * Runs excecopys, the docket writer for the designer command, on records chosen by selectKey. It
 * then checks the cells of the workbook that the test's OfficeSpreadsheets keeps under the output
 * path. Each designer pair maps a table row and column of the key's records onto a worksheet row
 * and column. The boxes from 28 on describe a dynamic block of rows, and some cells are filled
 * from fixed columns of the record.
 */
#include "DocketFixture.h"

using namespace tovaq;

namespace {

using DesignerDocketTest = test::DocketTest;

// A line of 3138.txt for the designer docket: values in columns 5 and 6, the
// name parts in 16, 17 and 24, the contact in 19 and 20.
QString designerLine(int i)
{
    // Index i goes into columns 5 and 6, so table row 2 reads a2 and b2.
    return test::DocketTest::line({{1, QStringLiteral("k1")},
                                   {5, QStringLiteral("a%1").arg(i)},
                                   {6, QStringLiteral("b%1").arg(i)},
                                   {16, QStringLiteral("VD1")},
                                   {17, QStringLiteral("D01")},
                                   {19, QStringLiteral("张工")},
                                   {20, QStringLiteral("138")},
                                   {24, QStringLiteral("2016.10.01")}});
}

TEST_F(DesignerDocketTest, PairsFillTheDocketAndTheFixedCellsWin)
{
    // An earlier, longer query leaves rows the key does not have.
    QStringList earlier;
    for (int i = 0; i < 8; ++i)
        earlier << line({{1, QStringLiteral("old")}, {5, QStringLiteral("stale%1").arg(i)}});
    // The eight-row key is selected first, so the later checks prove that only the three k1 rows
    // reach the sheet.
    selectKey(earlier, QStringLiteral("old"));
    selectKey({designerLine(0), designerLine(1), designerLine(2)}, QStringLiteral("k1"));
    st.totalcount = 4;
    setBox(QStringLiteral("An testdocket"));
    DesignerModel &d = designer(st);
    for (int i = 0; i < DesignerModel::PairCount; ++i) {
        d.text1(i).setText(QStringLiteral("-1"));
        d.text2(i).setText(QStringLiteral("-1"));
    }
    // text1 holds the worksheet row and column, and text2 the table row and column. For example,
    // pair(0, 5, 3, 1, 5) puts table row 1, column 5 (a1) into cell (5, 3).
    const auto pair = [&](int k, int row, int column, int tableRow, int tableColumn) {
        d.text1(k).setText(QString::number(row));
        d.text1(k + 1).setText(QString::number(column));
        d.text2(k).setText(QString::number(tableRow));
        d.text2(k + 1).setText(QString::number(tableColumn));
    };
    pair(0, 5, 3, 1, 5);  // a plain static pair
    pair(2, 8, 2, 0, 5);  // on a fixed cell: the fixed value wins
    pair(4, 12, 1, 2, 6); // on a dynamic cell: the static value wins
    pair(6, 20, 1, 7, 5); // a row the key does not have: nothing
    // The dynamic block starts at worksheet row 12. Box 29 maps sheet column 1 to table column 5,
    // and box 30 maps sheet column 2 to table column 6; each sheet row takes the next table row.
    d.text1(28).setText(QStringLiteral("12"));
    d.text1(29).setText(QStringLiteral("1"));
    d.text2(29).setText(QStringLiteral("5"));
    d.text1(30).setText(QStringLiteral("2"));
    d.text2(30).setText(QStringLiteral("6"));
    d.text1(31).setText(QStringLiteral("x")); // no number: not in use
    d.text2(31).setText(QStringLiteral("5"));

    OfficeSpreadsheets app(dialogs);
    EXPECT_EQ(excecopys(st, failing, app), KeyOutcome::Written);
    // The folder and the file name are built from column 24 without its dots, and the file name
    // adds the lower-cased parts from columns 16 and 17.
    const QString path = output(QStringLiteral("20161001/20161001-vd1-d01.xlsx"));
    Worksheet &s = sheetOf(path);
    EXPECT_EQ(s.cell(3, 12), text(QStringLiteral("z5.xlsx")));
    EXPECT_EQ(s.cell(5, 3), text(QStringLiteral("a1")));
    // Columns 19 and 20, joined by spaces, overwrite the a0 that pair 2 would have placed.
    EXPECT_EQ(s.cell(8, 2), text(QStringLiteral("张工     138")));
    // The block would put a0 into row 12, column 1, but the static b2 wins; column 2 still takes
    // b0 from the block.
    EXPECT_EQ(s.cell(12, 1), text(QStringLiteral("b2")));
    EXPECT_EQ(s.cell(12, 2), text(QStringLiteral("b0")));
    EXPECT_EQ(s.cell(13, 1), text(QStringLiteral("a1")));
    EXPECT_EQ(s.cell(14, 1), text(QStringLiteral("a2")));
    EXPECT_EQ(s.cell(14, 2), text(QStringLiteral("b2")));
    // There are only three table rows, so the block stops at row 14. Row 20 stays empty because
    // table row 7 does not exist for k1.
    EXPECT_TRUE(s.cell(15, 1).isEmpty());
    EXPECT_TRUE(s.cell(20, 1).isEmpty());
    // Cell (10, 2) takes totalcount 4, and cell (10, 7) takes the key's three rows.
    EXPECT_EQ(s.cell(10, 2), number(4));
    EXPECT_EQ(s.cell(10, 5), number(1));
    EXPECT_EQ(s.cell(10, 7), number(3));
    EXPECT_TRUE(s.cell(8, 6).isEmpty());

    if (!haveOpenpyxl())
        GTEST_SKIP() << "python3-openpyxl is not installed";
    // Reads rows 12 to 14, columns 1 and 2, through openpyxl, so the file on disk is checked
    // against the same values.
    EXPECT_EQ(openpyxlCells(path, 12, 14, 2),
              QStringLiteral(R"([["b2", "b0"], ["a1", "b1"], ["a2", "b2"]])"));
}

TEST_F(DesignerDocketTest, WithoutItsCommandInTheBoxNothingIsOpened)
{
    selectKey({designerLine(0)}, QStringLiteral("k1"));
    setBox(QStringLiteral("An docket"));
    OfficeSpreadsheets app(dialogs);
    // excecopys acts only when its command is in the box. With "An docket" it answers NotWritten,
    // while "x An testdocket" still counts as the command. Neither leaves a file in the output
    // folder.
    EXPECT_EQ(excecopys(st, failing, app), KeyOutcome::NotWritten);
    setBox(QStringLiteral("x An testdocket"));
    EXPECT_EQ(excecopys(st, failing, app), KeyOutcome::Written);
    EXPECT_EQ(outputFiles(), QStringList());
}

} // namespace
