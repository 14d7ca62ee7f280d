/*
 * Tests query1 and Command7_Click. They select the lines of the whole view that hold the query,
 * lower-case them, keep the last of equal lines and write each as a record between tabs to
 * betweenp.txt, closed by the empty record "\t\t". The result view then shows the file as read
 * back, and the count box and state hold the counts. The tests cover line ends, case, the empty
 * box, the second table, the limits of 300000 records and 1000000 raw lines, and a failed write.
 */
#include "tables/RecordQuery.h"
#include "tables/RecordCells.h"

#include "TablesFixture.h"
#include <QDir>

using namespace tovaq;

namespace {

class RecordQueryTest : public test::TablesTest {};

// Closing message of Command7_Click, shown with the title "Tovaq " and its trailing blank.
const QString Closing = QStringLiteral(" 温情提示：\r\n含有查寻字符串且彼此不相同的数据行记录集合。");
const QString LimitMessage = QStringLiteral("目前，记录行已经超过软件所设定的阀值：300000条，请重试。");

TEST_F(RecordQueryTest, DistinctLinesAtTheirLastOccurrence)
{
    load({QStringLiteral("A\tx1"), QStringLiteral("B\tx2"), QStringLiteral("A\tx1")}, QStringLiteral("x"));
    EXPECT_EQ(query1(st, dialogs, QStringLiteral("x")), 2);
    // Records follow the last occurrence of each line, so B comes before A, lower-cased, with
    // "\t\t" closing the list.
    const QByteArray expected =
        fileOf({rec(QStringLiteral("b\tx2")), rec(QStringLiteral("a\tx1")), QStringLiteral("\t\t")});
    EXPECT_EQ(readRaw(QStringLiteral("betweenp.txt")), expected);
    EXPECT_EQ(test::ansi(st.ui.resultView.text()), expected);
    EXPECT_TRUE(st.ui.resultView.isVisible());
    EXPECT_FALSE(st.ui.wholeView.isVisible());
    EXPECT_EQ(st.ui.countBox().text(), QStringLiteral("2"));
    EXPECT_EQ(st.nna, 3);
    // sufrows holds the records in file order, with "\t\t" right after the last one.
    EXPECT_EQ(st.sufrows[0], rec(QStringLiteral("b\tx2")));
    EXPECT_EQ(st.sufrows[2], QStringLiteral("\t\t"));
    EXPECT_EQ(st.lme, 2);
    EXPECT_EQ(st.pab, 2);
    EXPECT_EQ(st.lm, 2);
    EXPECT_TRUE(st.escboo);
    EXPECT_TRUE(st.ui.paramWindow.isVisible());
}

TEST_F(RecordQueryTest, TheListingShowsWhatTheFileHolds)
{
    // A character the code page lacks (Thai ko kai, an emoji) is written as
    // "?" and shown as "?", as the file reads back; the page's own characters (é)
    // and a query after an edit of the table find the edited text.
    load({QStringLiteral("k1\t中文\u0E01"), QString::fromUtf8("k2\t\xF0\x9F\x98\x80x"), QStringLiteral("k3\tÉ")},
         QStringLiteral("k"));
    EXPECT_EQ(query1(st, dialogs, QStringLiteral("k")), 3);
    const QString shown = resultView();
    // Each shown line is a tab, the record, a tab and CR LF; É is lower-cased to é.
    EXPECT_EQ(shown, QStringLiteral("\tk1\t中文?\t\r\n\tk2\t?x\t\r\n\tk3\té\t\r\n\t\t\r\n"));
    EXPECT_EQ(test::ansi(shown), readRaw(QStringLiteral("betweenp.txt")));
    // The edit puts "KZ" on a new first line of the whole view.
    st.ui.wholeView.setSelStart(0);
    st.ui.wholeView.setSelText(QStringLiteral("KZ\r\n"));
    EXPECT_EQ(query1(st, dialogs, QStringLiteral("kz")), 1);
    EXPECT_EQ(st.sufrows[0], rec(QStringLiteral("kz")));
}

TEST_F(RecordQueryTest, RecordsAreLowerCasedAndCountedOnce)
{
    // A line holding the query twice, and two case variants of one line.
    load({QStringLiteral("ab ab"), QStringLiteral("Key One"), QStringLiteral("KEY one")},
         QStringLiteral("AB"));
    // "ab ab" holds the query twice but gives one record: two hits, two raw lines.
    EXPECT_EQ(query1(st, dialogs, QStringLiteral("AB")), 1);
    EXPECT_EQ(st.nna, 2);
    EXPECT_EQ(st.ui.countBox().text(), QStringLiteral("1"));
    // "Key One" and "KEY one" lower to one record, kept at the later line.
    EXPECT_EQ(query1(st, dialogs, QStringLiteral("key")), 1);
    EXPECT_EQ(readRaw(QStringLiteral("betweenp.txt")),
              fileOf({rec(QStringLiteral("key one")), QStringLiteral("\t\t")}));
    // The raw lines read lower-cased too, the earlier variant emptied.
    EXPECT_EQ(st.rowhits[0], QString());
    EXPECT_EQ(st.rowhits[1], QStringLiteral("key one"));
    // A query with leading blanks finds what the trimmed query finds.
    EXPECT_EQ(query1(st, dialogs, QStringLiteral("  key")), 1);
    EXPECT_EQ(st.sufrows[0], rec(QStringLiteral("key one")));
}

TEST_F(RecordQueryTest, LastLineWithoutBreakAndLongLinesAreSelectedWhole)
{
    // A line of 802 characters with x at both ends.
    const QString longLine = QStringLiteral("x") + QString(800, u'y') + QStringLiteral("x");
    st.ui.wholeView.setText(longLine + QStringLiteral("\r\nfirst x\r\nlast x"));
    st.ui.queryBox().setText(QStringLiteral("x"));
    // Three records, but the long line's two x give four raw lines in all.
    EXPECT_EQ(query1(st, dialogs, QStringLiteral("x")), 3);
    EXPECT_EQ(readRaw(QStringLiteral("betweenp.txt")),
              fileOf({rec(longLine), rec(QStringLiteral("first x")), rec(QStringLiteral("last x")),
                      QStringLiteral("\t\t")}));
    EXPECT_EQ(st.nna, 4);
    EXPECT_EQ(st.ui.countBox().text(), QStringLiteral("3"));
}

TEST_F(RecordQueryTest, CarriageReturnQuerySelectsEndedLines)
{
    // Empty lines give empty raw lines: no record, but counted in the box.
    st.ui.wholeView.setText(QStringLiteral("a\r\n\r\nb\r\na\r\nc"));
    // The box only needs text: query1 searches for its argument, here a CR.
    st.ui.queryBox().setText(QStringLiteral("An keptfile"));
    // CRs end "a", the empty line, "b" and "a", while "c" has none; the first "a" is emptied as an
    // equal line, leaving records b and a, and the box counts three lines, the empty one included.
    EXPECT_EQ(query1(st, dialogs, QStringLiteral("\r")), 2);
    EXPECT_EQ(st.sufrows[0], rec(QStringLiteral("b")));
    EXPECT_EQ(st.sufrows[1], rec(QStringLiteral("a")));
    EXPECT_EQ(st.ui.countBox().text(), QStringLiteral("3"));
}

TEST_F(RecordQueryTest, LinesEndAtCrLfLoneCrOrLoneLf)
{
    // A CR query still selects the lines a CR ends, and the LF of a CR LF ends no line of its own.
    st.ui.wholeView.setText(QStringLiteral("a1\rb1\nc1\r\nd1\n\re1"));
    st.ui.queryBox().setText(QStringLiteral("1"));
    // a1 ends at a CR, b1 at an LF, c1 at CR LF and d1 at an LF, the next CR ends an empty line,
    // and e1 has no end: five lines hold "1".
    EXPECT_EQ(query1(st, dialogs, QStringLiteral("1")), 5);
    EXPECT_EQ(readRaw(QStringLiteral("betweenp.txt")),
              fileOf({rec(QStringLiteral("a1")), rec(QStringLiteral("b1")), rec(QStringLiteral("c1")),
                      rec(QStringLiteral("d1")), rec(QStringLiteral("e1")), QStringLiteral("\t\t")}));
    // The CRs end a1, c1 and the empty line after d1: two records, three lines counted.
    EXPECT_EQ(query1(st, dialogs, QStringLiteral("\r")), 2);
    EXPECT_EQ(st.sufrows[0], rec(QStringLiteral("a1")));
    EXPECT_EQ(st.sufrows[1], rec(QStringLiteral("c1")));
    EXPECT_EQ(st.ui.countBox().text(), QStringLiteral("3"));
}

TEST_F(RecordQueryTest, NothingFoundCompletesWithTheEmptyRecord)
{
    load({QStringLiteral("abc")}, QStringLiteral("zzz"));
    // Only the slot right after the records is rewritten; later slots keep their text.
    st.sufrows.set(0, QStringLiteral("old"));
    st.sufrows.set(1, QStringLiteral("older"));
    EXPECT_EQ(query1(st, dialogs, QStringLiteral("zzz")), 0);
    EXPECT_EQ(readRaw(QStringLiteral("betweenp.txt")), fileOf({QStringLiteral("\t\t")}));
    EXPECT_EQ(st.sufrows[0], QStringLiteral("\t\t"));
    EXPECT_EQ(st.sufrows[1], QStringLiteral("older"));
    EXPECT_TRUE(st.ui.wholeView.isVisible());
    EXPECT_EQ(st.ui.countBox().text(), QStringLiteral("0"));
}

TEST_F(RecordQueryTest, EmptyBoxOrSelectedOptionQueriesNothing)
{
    load({QStringLiteral("abc")}, QString());
    // The box is empty, so query1 refuses before searching, whatever its argument.
    dialogs.expectMessage(QStringLiteral("查寻条件为空"), QStringLiteral("Tovaq"));
    EXPECT_EQ(query1(st, dialogs, QStringLiteral("abc")), 0);
    EXPECT_EQ(readRaw(QStringLiteral("betweenp.txt")), QByteArray("\r\r\n"));
    EXPECT_EQ(st.ui.resultView.text(), QStringLiteral("\r\n"));
    EXPECT_TRUE(st.escboo);
    EXPECT_EQ(st.X, AnswerOk);

    st.ui.queryBox().setText(QStringLiteral("abc"));
    // With option3 selected, Command7_Click shows its closing message but queries nothing.
    st.ui.option3.setValue(true);
    dialogs.expectMessage(Closing, QStringLiteral("Tovaq "));
    Command7_Click(st, dialogs, 0);
    EXPECT_EQ(readRaw(QStringLiteral("betweenp.txt")), QByteArray("\r\r\n"));
    EXPECT_EQ(st.nna, 0);
    EXPECT_TRUE(st.ui.paramWindow.isVisible());
}

TEST_F(RecordQueryTest, EscButtonQueriesTheBoxAndCloses)
{
    load({QStringLiteral("Alpha 1"), QStringLiteral("beta 2")}, QStringLiteral("  ALPHA"));
    dialogs.expectMessage(Closing, QStringLiteral("Tovaq "));
    // Command7_Click queries the box text "  ALPHA", trimmed and lower-cased.
    Command7_Click(st, dialogs, 3);
    EXPECT_EQ(st.sufrows[0], rec(QStringLiteral("alpha 1")));
    EXPECT_EQ(st.lme, 1);
    EXPECT_TRUE(st.escboo);
}

TEST_F(RecordQueryTest, SecondTableAndHiddenListing)
{
    load({QStringLiteral("k1"), QStringLiteral("k2")}, QStringLiteral("k"));
    query1(st, dialogs, QStringLiteral("k"));
    // With comp set the records go to sugrows, and with disp cleared no listing is written.
    st.comp = true;
    st.disp = false;
    load({QStringLiteral("k3")}, QStringLiteral("k"));
    EXPECT_EQ(query1(st, dialogs, QStringLiteral("k")), 1);
    EXPECT_EQ(readRaw(QStringLiteral("betweenp.txt")), QByteArray());
    EXPECT_EQ(st.ui.resultView.text(), QStringLiteral("\r\n"));
    EXPECT_EQ(st.sugrows[0], rec(QStringLiteral("k3")));
    // The first table's records stay as they were.
    EXPECT_EQ(st.sufrows[1], rec(QStringLiteral("k2")));
    EXPECT_EQ(st.lmc, 1);
    EXPECT_EQ(st.pb, 1);
    EXPECT_EQ(st.lm, 2);
    EXPECT_EQ(st.lme, 2);
}

// The cells of an earlier split belong to other records: until the new
// records are split, the reports read none of them, in either table.
TEST_F(RecordQueryTest, ANewQueryLeavesTheRecordsNoCellsUntilTheirSplit)
{
    for (const bool second : {false, true}) {
        st.comp = second;
        queryAndSplit({QStringLiteral("x1\tA\tB")}, QStringLiteral("x"));
        // Split cells are lower-cased like their records.
        ASSERT_EQ(RecordCells(st).cell(0, 2), QStringLiteral("a")) << second;
        load({QStringLiteral("y1\tC")}, QStringLiteral("y"));
        query1(st, dialogs, QStringLiteral("y"));
        const RecordCells cells(st);
        for (int column = 1; column <= 3; ++column)
            EXPECT_EQ(cells.cell(0, column), QString()) << second << column;
        // Only devision1 gives the new records their cells.
        devision1(st, dialogs);
        EXPECT_EQ(RecordCells(st).cell(0, 2), QStringLiteral("c")) << second;
    }
}

TEST_F(RecordQueryTest, RecordLimit)
{
    // 300001 lines, one past the record limit.
    QStringList lines;
    for (int i = 0; i < 300001; ++i)
        lines << QStringLiteral("r%1").arg(i);
    load(lines.mid(0, 300000), QStringLiteral("r"));
    // 300000 records pass, with "\t\t" in the slot after them.
    EXPECT_EQ(query1(st, dialogs, QStringLiteral("r")), 300000);
    EXPECT_EQ(st.sufrows[300000], QStringLiteral("\t\t"));
    EXPECT_EQ(st.lme, 300000);

    st.disp = false;
    load(lines, QStringLiteral("r"));
    const QString firstBefore = st.sufrows[0];
    dialogs.expectMessage(QStringLiteral("目前，记录行已经超过软件所设定的阀值：300000条，请重试。"),
                          QString());
    st.escboo = false;
    st.ui.showView(2);
    EXPECT_EQ(query1(st, dialogs, QStringLiteral("r")), 0);
    // The hits were found: the result view shows, holding only its CR LF.
    EXPECT_TRUE(st.ui.resultView.isVisible());
    EXPECT_FALSE(st.ui.wholeView.isVisible());
    EXPECT_EQ(st.ui.resultView.text(), QStringLiteral("\r\n"));
    // The refused query keeps the earlier records, leaves escboo false and resets the file.
    EXPECT_EQ(st.sufrows[0], firstBefore);
    EXPECT_EQ(st.sufrows[300000], QStringLiteral("\t\t"));
    EXPECT_EQ(st.lme, 300000);
    EXPECT_EQ(st.nna, 300000);
    EXPECT_FALSE(st.escboo);
    EXPECT_EQ(readRaw(QStringLiteral("betweenp.txt")), QByteArray("\r\r\n"));
}

TEST_F(RecordQueryTest, RawLineLimit)
{
    // Every hit of a line is a raw line: a million are held, one more stops the query.
    st.ui.wholeView.setText(QString(1000000, u'a'));
    st.ui.queryBox().setText(QStringLiteral("a"));
    EXPECT_EQ(query1(st, dialogs, QStringLiteral("a")), 1);
    EXPECT_EQ(st.ui.countBox().text(), QStringLiteral("1"));
    st.ui.wholeView.setText(QString(1000001, u'b'));
    st.ui.queryBox().setText(QStringLiteral("b"));
    dialogs.expectMessage(
        QStringLiteral(
            "目前，含有查寻字符串的数据行已经超过软件所设定的阀值：1000000行，请缩小查寻范围后重试。"),
        QString());
    EXPECT_EQ(query1(st, dialogs, QStringLiteral("b")), 0);
    // sufrows[0] still holds the first query's record: a tab, 1,000,000 'a' and a tab, 1,000,002
    // characters.
    EXPECT_EQ(st.sufrows[0].size(), 1000002);
    EXPECT_EQ(st.nna, 1000000);
}

TEST_F(RecordQueryTest, UnwritableResultFileIsReportedAndChangesNothing)
{
    load({QStringLiteral("k1")}, QStringLiteral("k"));
    // A folder in place of betweenp.txt makes the write fail.
    ASSERT_TRUE(QDir().mkpath(home(QStringLiteral("betweenp.txt"))));
    dialogs.expectMessage(
        QStringLiteral("无法写入文件：%1（目标是一个文件夹）").arg(home(QStringLiteral("betweenp.txt"))),
        QStringLiteral("Tovaq"));
    EXPECT_EQ(query1(st, dialogs, QStringLiteral("k")), 0);
    // The failed write stores no record and leaves escboo false.
    EXPECT_EQ(st.sufrows[0], QString());
    EXPECT_FALSE(st.escboo);
}

} // namespace
