/*
 * Checks how excelbijiaop writes price records into a copy of a chosen workbook, which it saves in
 * the out folder with an "A" in front of the name. Each test builds a sheet through the fixture
 * and selects tab-separated record lines with the query "200" so the split holds them. It then
 * queues the file dialog's answer, runs the job and reopens the copy. A record reaches a row when
 * its key in record column 2 matches cell 1, and record columns 6 onward land one cell to the
 * left, from cell 5. A row's first record fills it in place unless the row already held prices,
 * and further records get rows inserted below it, moving the rest of the sheet down.
 */
#include "repairsheets/RepairRuns.h"

#include "RepairFixture.h"

using namespace tovaq;

namespace {

class PriceColumnsTest : public test::RepairTest {
protected:
    // A record keyed by column 2 whose columns 6 to 13 hold name & column.
    static QString priced(const QString &key, const QString &name)
    {
        // Column 1 carries the query "200" that select picks lines by, and columns 3 to 5 stay
        // empty, so each record has 13 fields, e.g. "200\t5\t\t\t\ta6" up to "a13".
        std::map<int, QString> columns{{1, QStringLiteral("200")}, {2, key}};
        for (int c = 6; c <= 13; ++c)
            columns[c] = name + QString::number(c);
        return record(columns);
    }
};

TEST_F(PriceColumnsTest, FurtherRecordsOfARowGetRowsInsertedBelowIt)
{
    // Rows 12 and 13 are data rows (bound 26); row 27 lies past the bound.
    makeWorkbook(QStringLiteral("p.xlsx"), {{12, 1, QStringLiteral("5")},
                                            {12, 2, QStringLiteral("m12")},
                                            {13, 1, QStringLiteral("6")},
                                            {13, 2, QStringLiteral("m13")},
                                            {13, 5, QStringLiteral("old5")},
                                            {13, 14, QStringLiteral("far")},
                                            {27, 3, QStringLiteral("footer")}});
    // Three records share key 5 and one has key 7, which no row holds. The rows expected below
    // show the later records of key 5 in reverse, c above b, as if each were inserted directly
    // below row 12.
    select(
        {priced(QStringLiteral("5"), QStringLiteral("a")), priced(QStringLiteral("5"), QStringLiteral("b")),
         priced(QStringLiteral("5"), QStringLiteral("c")), priced(QStringLiteral("7"), QStringLiteral("d"))},
        QStringLiteral("200"));
    dialogs.expectOpenFile(inFolder(QStringLiteral("p.xlsx")));
    excelbijiaop(st, dialogs, spreadsheets);

    const std::unique_ptr<Workbook> book = openBook(inOut(QStringLiteral("Ap.xlsx")));
    ASSERT_TRUE(book);
    // Record columns 6 to 13 land in cells 5 to 12, so "a6" sits in cell 5, while cells 3 and 4
    // stay empty and the key cells keep their texts.
    EXPECT_EQ(
        rowOf(book, 12, 1, 12),
        (QStringList{QStringLiteral("5"), QStringLiteral("m12"), QString(), QString(), QStringLiteral("a6"),
                     QStringLiteral("a7"), QStringLiteral("a8"), QStringLiteral("a9"), QStringLiteral("a10"),
                     QStringLiteral("a11"), QStringLiteral("a12"), QStringLiteral("a13")}));
    // An inserted row gets only the first two price fields: cell 7 stays empty and cells 1 to 4
    // stay blank.
    EXPECT_EQ(rowOf(book, 13, 1, 7), (QStringList{QString(), QString(), QString(), QString(),
                                                  QStringLiteral("c6"), QStringLiteral("c7"), QString()}));
    EXPECT_EQ(rowOf(book, 14, 1, 7), (QStringList{QString(), QString(), QString(), QString(),
                                                  QStringLiteral("b6"), QStringLiteral("b7"), QString()}));
    // The old row 13 is now row 15, two rows down, and it keeps its own cell 5 as well as cell 14
    // beyond the price range.
    EXPECT_EQ(rowOf(book, 15, 1, 6), (QStringList{QStringLiteral("6"), QStringLiteral("m13"), QString(),
                                                  QString(), QStringLiteral("old5"), QString()}));
    EXPECT_EQ(book->firstWorksheet().cell(15, 14).toText(), QStringLiteral("far"));
    // The footer moves by the same two rows, from 27 to 29, even though it lies past the bound,
    // and its old cell is left empty.
    EXPECT_EQ(book->firstWorksheet().cell(29, 3).toText(), QStringLiteral("footer"));
    EXPECT_TRUE(book->firstWorksheet().cell(27, 3).isEmpty());
}

TEST_F(PriceColumnsTest, ARowFilledBeforeGetsEveryRecordAsAnInsertedRow)
{
    // Cell 6 already holds text while cell 5 is empty, and that is enough for the row to count as
    // filled.
    makeWorkbook(QStringLiteral("p.xlsx"), {{12, 1, QStringLiteral("5")}, {12, 6, QStringLiteral("kept")}});
    select({priced(QStringLiteral("5"), QStringLiteral("a"))}, QStringLiteral("200"));
    dialogs.expectOpenFile(inFolder(QStringLiteral("p.xlsx")));
    excelbijiaop(st, dialogs, spreadsheets);
    const std::unique_ptr<Workbook> book = openBook(inOut(QStringLiteral("Ap.xlsx")));
    ASSERT_TRUE(book);
    // Row 12 keeps its own cells, and the single record goes to a new row 13.
    EXPECT_EQ(rowOf(book, 12, 5, 7), (QStringList{QString(), QStringLiteral("kept"), QString()}));
    EXPECT_EQ(rowOf(book, 13, 5, 7), (QStringList{QStringLiteral("a6"), QStringLiteral("a7"), QString()}));
}

TEST_F(PriceColumnsTest, TheShiftWritesEachMovedValueAsText)
{
    // Row 13: the number 124, a formula worth 3, a text with leading zeros.
    writeRaw(inFolder(QStringLiteral("p.xlsx")),
             test::zipOf(test::oneSheetParts(
                 "<row r=\"12\"><c r=\"A12\"><v>5</v></c>"
                 "<c r=\"E12\" t=\"inlineStr\"><is><t>filled</t></is></c></row>"
                 "<row r=\"13\"><c r=\"A13\"><v>124</v></c><c r=\"B13\"><f>1+2</f><v>3</v></c>"
                 "<c r=\"C13\" t=\"inlineStr\"><is><t>0012</t></is></c></row>")));
    // Row 12 is filled through E12, so record a is inserted as row 13. That pushes the typed row
    // 13 down to 14, where record k, keyed 124, fills cells 5 and 6.
    select({priced(QStringLiteral("5"), QStringLiteral("a")),
            priced(QStringLiteral("124"), QStringLiteral("k"))},
           QStringLiteral("200"));
    dialogs.expectOpenFile(inFolder(QStringLiteral("p.xlsx")));
    excelbijiaop(st, dialogs, spreadsheets);

    const std::unique_ptr<Workbook> book = openBook(inOut(QStringLiteral("Ap.xlsx")));
    ASSERT_TRUE(book);
    const Worksheet &sheet = book->firstWorksheet();
    // Each moved cell comes out as text: the number as "124", the formula as its value "3", and
    // "0012" with its zeros. Row 13, now the inserted row, holds nothing in cells 1 to 3.
    for (const auto &[column, text] : {std::pair{1, "124"}, {2, "3"}, {3, "0012"}}) {
        EXPECT_EQ(sheet.cell(14, column).kind, CellValue::Text) << column;
        EXPECT_EQ(sheet.cell(14, column).text, QString::fromUtf8(text)) << column;
        EXPECT_TRUE(sheet.cell(13, column).isEmpty()) << column;
    }
    EXPECT_EQ(rowOf(book, 13, 5, 6), (QStringList{QStringLiteral("a6"), QStringLiteral("a7")}));
    // The moved key, now a text, still finds its record.
    EXPECT_EQ(rowOf(book, 14, 5, 6), (QStringList{QStringLiteral("k6"), QStringLiteral("k7")}));
}

TEST_F(PriceColumnsTest, ARecordShorterThanTheOneSplitBeforeWritesOnlyItsOwnFields)
{
    makeWorkbook(QStringLiteral("p.xlsx"), {{12, 1, QStringLiteral("5")}});
    // This first selection, with a 13-field record keyed 9 that no row holds, leaves a longer
    // split behind, which the second selection replaces.
    select({priced(QStringLiteral("9"), QStringLiteral("old"))}, QStringLiteral("200"));
    // Columns 6 and 7 only: cells 7 to 12 stay empty, not "old8" to "old13".
    select({record({{1, QStringLiteral("200")},
                    {2, QStringLiteral("5")},
                    {6, QStringLiteral("a6")},
                    {7, QStringLiteral("a7")}})},
           QStringLiteral("200"));
    dialogs.expectOpenFile(inFolder(QStringLiteral("p.xlsx")));
    excelbijiaop(st, dialogs, spreadsheets);
    const std::unique_ptr<Workbook> book = openBook(inOut(QStringLiteral("Ap.xlsx")));
    ASSERT_TRUE(book);
    EXPECT_EQ(rowOf(book, 12, 5, 12), (QStringList{QStringLiteral("a6"), QStringLiteral("a7"), QString(),
                                                   QString(), QString(), QString(), QString(), QString()}));
}

} // namespace
