/*
 * Checks the split that cuts each queried record into cells of SUF, or of SUG while comp is set,
 * and the listing of non-empty cells it writes to betweenpq.txt and the result view. Each test
 * loads lines through the fixture and runs query1 and then devision1. It then reads cells, the
 * listing, the count box and lm. Splitting again over a filled table shows which older cells
 * survive. The last tests drive CellTable directly: single-cell writes, bounds, row swaps and
 * holdRows.
 */
#include "tables/Split.h"
#include "TablesFixture.h"
#include "tables/RecordQuery.h"

#include <QRegularExpression>

using namespace tovaq;

namespace {

class SplitTest : public test::TablesTest {
protected:
    // Order matters: load puts the lines and the query where query1 reads them, and devision1
    // splits only the records that query1 leaves.
    void queryAndSplit(const QStringList &lines, const QString &query)
    {
        load(lines, query);
        query1(st, dialogs, query);
        devision1(st, dialogs);
    }
};

// One listing entry. For example, entry("suf", 0, 1, "k1") gives "suf(0,1)***k1" followed by
// eleven spaces of padding.
QString entry(const char *table, int r, int c, const QString &cell)
{
    return QStringLiteral("%1(%2,%3)***%4           ").arg(QLatin1StringView(table)).arg(r).arg(c).arg(cell);
}

TEST_F(SplitTest, TabsAndBarsCutCells)
{
    // Tab and bar both cut cells. The doubled tab leaves cell 2 empty, so b lands in cell 3 and c
    // in cell 4.
    queryAndSplit({QStringLiteral("k1\t\tb|c"), QStringLiteral("k2\tz")}, QStringLiteral("k"));
    EXPECT_EQ(st.SUF(0, 1), QStringLiteral("k1"));
    EXPECT_EQ(st.SUF(0, 2), QString());
    EXPECT_EQ(st.SUF(0, 3), QStringLiteral("b"));
    EXPECT_EQ(st.SUF(0, 4), QStringLiteral("c"));
    EXPECT_EQ(st.SUF(1, 2), QStringLiteral("z"));
    // One line per record holds only its non-empty cells, so record 0 skips cell 2. A last empty
    // line follows the records.
    const QByteArray expected = fileOf(
        {entry("suf", 0, 1, QStringLiteral("k1")) + entry("suf", 0, 3, QStringLiteral("b")) +
             entry("suf", 0, 4, QStringLiteral("c")),
         entry("suf", 1, 1, QStringLiteral("k2")) + entry("suf", 1, 2, QStringLiteral("z")), QString()});
    EXPECT_EQ(readRaw(QStringLiteral("betweenpq.txt")), expected);
    EXPECT_EQ(test::ansi(st.ui.resultView.text()), expected);
    // Two records give a count of 2 and lm 2.
    EXPECT_EQ(st.ui.countBox().text(), QStringLiteral("2"));
    EXPECT_EQ(st.lm, 2);
}

TEST_F(SplitTest, RunsOfDelimitersAndLongRecords)
{
    // A run of delimiters is cut uniformly: each gap is one empty cell.
    QString run = QStringLiteral("k") + QString(25, u'\t') + QStringLiteral("end");
    QStringList fields;
    for (int i = 1; i <= 120; ++i)
        fields << QStringLiteral("f%1").arg(i);
    // The first record becomes k, then 24 empty cells (2 to 25), then end in cell 26. The
    // 120-field record is stored only up to cell 99.
    queryAndSplit({run, QStringLiteral("k") + fields.join(u'\t')}, QStringLiteral("k"));
    EXPECT_EQ(st.SUF(0, 1), QStringLiteral("k"));
    EXPECT_EQ(st.SUF(0, 26), QStringLiteral("end"));
    EXPECT_EQ(st.SUF(0, 25), QString());
    EXPECT_EQ(st.SUF(1, 99), QStringLiteral("f99"));
    EXPECT_EQ(st.SUF(1, 100), QString());
    EXPECT_EQ(st.SUF.usedColumns(1), 100);
}

// A second, shorter split writes only the cells its records have, and everything else keeps the
// first split's values.
TEST_F(SplitTest, ShorterRecordsKeepOlderCells)
{
    queryAndSplit({QStringLiteral("k1\ta\tb\tc"), QStringLiteral("k2\td\te"), QStringLiteral("k3\tf"),
                   QStringLiteral("k4\tg\th\ti\tj"), QStringLiteral("k5")},
                  QStringLiteral("k"));
    // Column 0 is set by hand to show that the split leaves it alone.
    st.SUF.setCell(1, 0, QStringLiteral("own"));
    queryAndSplit({QStringLiteral("k6"), QStringLiteral("k7\tx")}, QStringLiteral("k"));
    EXPECT_EQ(st.SUF(0, 1), QStringLiteral("k6"));
    EXPECT_EQ(st.SUF(0, 2), QStringLiteral("a"));   // kept from the older record
    EXPECT_EQ(st.SUF(1, 0), QStringLiteral("own")); // column 0 is never written
    EXPECT_EQ(st.SUF(1, 2), QStringLiteral("x"));
    EXPECT_EQ(st.SUF(1, 3), QStringLiteral("e"));
    // Row 2, one past the two records, is split as an empty record: cell 1 is cleared but cell 2
    // keeps f.
    EXPECT_EQ(st.SUF(2, 1), QString()); // the empty record's cell 1
    EXPECT_EQ(st.SUF(2, 2), QStringLiteral("f"));
    EXPECT_EQ(st.SUF(3, 5), QStringLiteral("j")); // past lm: untouched
}

TEST_F(SplitTest, SecondTableAndHiddenListing)
{
    queryAndSplit({QStringLiteral("k1\ta")}, QStringLiteral("k"));
    // With comp set the split fills SUG instead of SUF. With disp cleared the listing file stays
    // empty and the view shows only blank lines.
    st.comp = true;
    st.disp = false;
    queryAndSplit({QStringLiteral("k2\tb"), QStringLiteral("k3\t")}, QStringLiteral("k"));
    EXPECT_EQ(st.SUG(0, 2), QStringLiteral("b"));
    EXPECT_EQ(st.SUG(1, 1), QStringLiteral("k3"));
    EXPECT_EQ(st.SUF(0, 2), QStringLiteral("a"));
    EXPECT_EQ(st.lm, 2);
    EXPECT_EQ(readRaw(QStringLiteral("betweenpq.txt")), QByteArray());
    EXPECT_EQ(st.ui.resultView.text(), QStringLiteral("\r\n\r\n\r\n"));
    EXPECT_EQ(st.ui.countBox().text(), QStringLiteral("2"));

    st.disp = true;
    // Rerunning only devision1 with disp set lists SUG's cells under the name sug, without
    // querying again.
    devision1(st, dialogs);
    EXPECT_EQ(readRaw(QStringLiteral("betweenpq.txt")),
              fileOf({entry("sug", 0, 1, QStringLiteral("k2")) + entry("sug", 0, 2, QStringLiteral("b")),
                      entry("sug", 1, 1, QStringLiteral("k3")), QString()}));
}

TEST_F(SplitTest, NoRowsSplitsNothing)
{
    st.SUF.setCell(0, 1, QStringLiteral("kept"));
    // With nothing loaded the split changes no cell and leaves the count box at Text1. The file
    // gets only "\r\r\n".
    Command8_Click(st, dialogs, 2);
    EXPECT_EQ(readRaw(QStringLiteral("betweenpq.txt")), QByteArray("\r\r\n"));
    EXPECT_EQ(st.ui.resultView.text(), QString());
    EXPECT_EQ(st.SUF(0, 1), QStringLiteral("kept"));
    EXPECT_EQ(st.ui.countBox().text(), QStringLiteral("Text1"));
}

TEST_F(SplitTest, ManyRowsCutSideBySideAreListedAsOneByOne)
{
    // Enough records to be cut in parts side by side; the second table's
    // records are shorter, so their rows keep cells of the first.
    const auto table = [](int rows, int most) {
        QStringList lines;
        for (int r = 0; r < rows; ++r) {
            QString line = QStringLiteral("K%1").arg(r);
            // Row r gets (r*7)%most fields. Every third field starts with a bar, otherwise a tab,
            // and a field with f%4==1 is empty. For example, row 1 of the 9-field table becomes
            // K1, 字0, empty, 字2, 字3, 字4, empty, 字6.
            for (int f = 0; f < (r * 7) % most; ++f)
                line +=
                    (f % 3 == 2 ? u'|' : u'\t') + (f % 4 == 1 ? QString() : QStringLiteral("字%1").arg(f));
            lines << line;
        }
        return lines;
    };
    queryAndSplit(table(5000, 9), QStringLiteral("k"));
    const QStringList second = table(6000, 4);
    queryAndSplit(second, QStringLiteral("k"));
    QStringList listing;
    // The expected listing splits each second-table line on tab or bar in lower case, so K0 is
    // listed as k0. Row 6000 adds the trailing empty line.
    for (int r = 0; r <= 6000; ++r) {
        QString line;
        const QStringList cells =
            r < 6000 ? second[r].toLower().split(QRegularExpression(QStringLiteral("[\t|]"))) : QStringList();
        for (int c = 0; c < cells.size(); ++c)
            if (!cells[c].isEmpty())
                line += entry("suf", r, c + 1, cells[c]);
        listing << line;
    }
    EXPECT_TRUE(readRaw(QStringLiteral("betweenpq.txt")) == fileOf(listing));
    // Row 1 had 8 cells and is cut into 4 now.
    EXPECT_EQ(st.SUF(1, 4), QStringLiteral("字2"));
    EXPECT_EQ(st.SUF(1, 5), QStringLiteral("字3"));
    EXPECT_EQ(st.SUF(1, 8), QStringLiteral("字6"));
}

// The fields a record has, as the split cuts it and the reports read it.
TEST_F(SplitTest, FieldsLieBetweenDelimitersUpToTheStoredColumns)
{
    // Fields are the gaps between delimiters, which is delimiters minus one, held between 0 and
    // SplitColumns. For example, "\ta|b\t\t" has four delimiters and 3 fields, and 150 tabs give
    // SplitColumns.
    const struct {
        QString record;
        qsizetype fields;
    } cases[] = {
        {QString(), 0},
        {QStringLiteral("k"), 0},
        {QStringLiteral("\tk"), 0},
        {QStringLiteral("\tk\t"), 1},
        {QStringLiteral("\ta|b\t\t"), 3},
        {QString(SplitColumns + 1, u'\t'), SplitColumns},
        {QString(SplitColumns + 2, u'|'), SplitColumns},
        {QString(150, u'\t'), SplitColumns},
    };
    for (const auto &c : cases) {
        // Setting row 0 and lme to 1 makes devision1 split just this record, without a query.
        st.sufrows.set(0, c.record);
        st.lme = 1;
        devision1(st, dialogs);
        EXPECT_EQ(st.SUF.recordFields(0), c.fields) << c.record.size();
    }
}

TEST(CellTable, CellsWrittenAloneAndSwapped)
{
    // The table has 10 rows and 181 columns. Writing row 3 makes usedRows count rows 0 to 3.
    CellTable t(10, 181);
    t.setCell(3, 5, QStringLiteral("e"));
    EXPECT_EQ(t.usedRows(), 4);
    for (int i = 0; i < 50; ++i)
        t.setCell(3, 5, QStringLiteral("v%1").arg(i)); // rewrites do not pile up
    EXPECT_EQ(t(3, 5), QStringLiteral("v49"));
    t.setCell(3, 5, QString());
    EXPECT_EQ(t(3, 5), QString());
    // Row 10 and column 181 are both out of bounds, so neither write counts a row.
    t.setCell(10, 0, QStringLiteral("out")); // outside the bounds: ignored
    t.setCell(0, 181, QStringLiteral("out"));
    EXPECT_EQ(t.usedRows(), 4);
    t.setCell(1, 1, QStringLiteral("one"));
    t.swapRows(1, 3);
    EXPECT_EQ(t(3, 1), QStringLiteral("one"));
    EXPECT_EQ(t(1, 1), QString());
}

TEST(CellTable, HeldRowsStayWithinTheBoundAndNeverShrink)
{
    CellTable t(10, 181);
    // holdRows only ever raises usedRows, and never past the 10-row bound, where row 9 reads
    // empty.
    t.holdRows(4);
    EXPECT_EQ(t.usedRows(), 4);
    t.holdRows(2);
    EXPECT_EQ(t.usedRows(), 4);
    t.holdRows(20);
    EXPECT_EQ(t.usedRows(), 10);
    EXPECT_EQ(t(9, 0), QString());
}

} // namespace
