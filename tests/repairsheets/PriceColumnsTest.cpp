#include "repairsheets/RepairRuns.h"

#include "RepairFixture.h"

using namespace tovaq;

namespace {

class PriceColumnsTest : public test::RepairTest {
protected:
    // A record keyed by column 2 whose columns 6 to 13 hold name & column.
    static QString priced(const QString &key, const QString &name)
    {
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
    select(
        {priced(QStringLiteral("5"), QStringLiteral("a")), priced(QStringLiteral("5"), QStringLiteral("b")),
         priced(QStringLiteral("5"), QStringLiteral("c")), priced(QStringLiteral("7"), QStringLiteral("d"))},
        QStringLiteral("200"));
    dialogs.expectOpenFile(inFolder(QStringLiteral("p.xlsx")));
    excelbijiaop(st, dialogs, spreadsheets);

    const std::unique_ptr<Workbook> book = openBook(inOut(QStringLiteral("Ap.xlsx")));
    ASSERT_TRUE(book);
    EXPECT_EQ(
        rowOf(book, 12, 1, 12),
        (QStringList{QStringLiteral("5"), QStringLiteral("m12"), QString(), QString(), QStringLiteral("a6"),
                     QStringLiteral("a7"), QStringLiteral("a8"), QStringLiteral("a9"), QStringLiteral("a10"),
                     QStringLiteral("a11"), QStringLiteral("a12"), QStringLiteral("a13")}));
    EXPECT_EQ(rowOf(book, 13, 1, 7), (QStringList{QString(), QString(), QString(), QString(),
                                                  QStringLiteral("c6"), QStringLiteral("c7"), QString()}));
    EXPECT_EQ(rowOf(book, 14, 1, 7), (QStringList{QString(), QString(), QString(), QString(),
                                                  QStringLiteral("b6"), QStringLiteral("b7"), QString()}));
    EXPECT_EQ(rowOf(book, 15, 1, 6), (QStringList{QStringLiteral("6"), QStringLiteral("m13"), QString(),
                                                  QString(), QStringLiteral("old5"), QString()}));
    EXPECT_EQ(book->firstWorksheet().cell(15, 14).toText(), QStringLiteral("far"));
    EXPECT_EQ(book->firstWorksheet().cell(29, 3).toText(), QStringLiteral("footer"));
    EXPECT_TRUE(book->firstWorksheet().cell(27, 3).isEmpty());
}

TEST_F(PriceColumnsTest, ARowFilledBeforeGetsEveryRecordAsAnInsertedRow)
{
    makeWorkbook(QStringLiteral("p.xlsx"), {{12, 1, QStringLiteral("5")}, {12, 6, QStringLiteral("kept")}});
    select({priced(QStringLiteral("5"), QStringLiteral("a"))}, QStringLiteral("200"));
    dialogs.expectOpenFile(inFolder(QStringLiteral("p.xlsx")));
    excelbijiaop(st, dialogs, spreadsheets);
    const std::unique_ptr<Workbook> book = openBook(inOut(QStringLiteral("Ap.xlsx")));
    ASSERT_TRUE(book);
    EXPECT_EQ(rowOf(book, 12, 5, 7), (QStringList{QString(), QStringLiteral("kept"), QString()}));
    EXPECT_EQ(rowOf(book, 13, 5, 7), (QStringList{QStringLiteral("a6"), QStringLiteral("a7"), QString()}));
}

} // namespace
