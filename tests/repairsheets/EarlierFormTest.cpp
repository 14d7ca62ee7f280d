/*
 * Tests excelbijiao, the earlier form of the repair-sheet run. It reads the rule table and asks
 * for a workbook. It then saves A-prefixed copies in the output folder, in which each selected
 * console record is written to the row whose column 1 holds the record's key. SetUp writes the
 * small rule table, selectTaken turns Taken triples into selected records, and runEarlier queues
 * the open-file answer and then runs. Each test builds a workbook, selects records, runs, and
 * reads the copy back with rowOf.
 */
#include "repairsheets/RepairRuns.h"

#include "RepairFixture.h"

#include <QFile>

using namespace tovaq;

namespace {

// A record keyed to a row: its columns 13 and 14.
struct Taken {
    // key fills record column 4, which the run matches against column 1 of a workbook row; fault
    // and repair come back in output columns 5 and 6, beside the part number and quantity in
    // columns 7 and 8.
    QString key, fault, repair;
};

class EarlierFormTest : public test::RepairTest {
protected:
    void SetUp() override
    {
        RepairTest::SetUp();
        // Each test starts from the small rule table; the sample-table test replaces it and the
        // refused-table test overwrites it.
        writeAnsi(QStringLiteral("partrules.txt"), test::smallRuleTable());
    }

    // The console's selection of records holding "4900", keyed by column 4.
    void selectTaken(const QList<Taken> &taken)
    {
        QStringList lines;
        // Column 1 of every record carries the same text that select is given, so each record
        // counts in the selection.
        for (const Taken &t : taken)
            lines << record({{1, QStringLiteral("4900")}, {4, t.key}, {13, t.fault}, {14, t.repair}});
        select(lines, QStringLiteral("4900"));
    }
    void runEarlier(const QString &picked)
    {
        // The answer is queued before the run because the run asks for the workbook through
        // dialogs; the picked name lies in the input folder.
        dialogs.expectOpenFile(inFolder(picked));
        excelbijiao(st, dialogs, spreadsheets);
    }
    // Builds expected rows from UTF-8 literals, since the expectations mix ASCII with Chinese
    // text.
    static QStringList texts(std::initializer_list<const char *> utf8)
    {
        QStringList out;
        for (const char *t : utf8)
            out << QString::fromUtf8(t);
        return out;
    }
};

TEST_F(EarlierFormTest, FurtherRecordsOfARowStandBelowItInReverseOrderAndTheRowsBelowMoveDown)
{
    // lastrow 13, so rows 12 to 26 are visited.
    makeWorkbook(QStringLiteral("w.xlsx"), {{12, 1, QStringLiteral("5")},
                                            {12, 2, QStringLiteral("QS交换机")},
                                            {12, 9, QStringLiteral("n9")},
                                            {13, 1, QStringLiteral("6")},
                                            {13, 2, QStringLiteral("FT收发器")},
                                            {13, 3, QStringLiteral("c3")}});
    // Key 5 gets three records and key 6 gets one. The first record of a row goes in place, and
    // each later one is inserted directly below the row, so the last taken, c13, ends up above
    // b13.
    selectTaken({{QStringLiteral("5"), QStringLiteral("a13"), QStringLiteral("换电源")},
                 {QStringLiteral("5"), QStringLiteral("b13"), QStringLiteral("灯板")},
                 {QStringLiteral("5"), QStringLiteral("c13"), QStringLiteral("换数据缓存芯片")},
                 {QStringLiteral("6"), QStringLiteral("d13"), QStringLiteral("换电源")}});
    runEarlier(QStringLiteral("w.xlsx"));

    // The copy is named after the picked workbook with an A in front.
    const std::unique_ptr<Workbook> book = openBook(inOut(QStringLiteral("Aw.xlsx")));
    ASSERT_TRUE(book);
    // a in place by the in-place list; c and b inserted, by the insert list
    // (whose data-cache rule needs no trailing blank), each by its own text.
    EXPECT_EQ(rowOf(book, 12, 1, 9),
              texts({"5", "QS交换机", "", "", "a13", "换电源", "33333333", "1", "n9"}));
    EXPECT_EQ(rowOf(book, 13, 1, 9), texts({"", "", "", "", "c13", "换数据缓存芯片", "44444444", "1", ""}));
    EXPECT_EQ(rowOf(book, 14, 1, 9), texts({"", "", "", "", "b13", "灯板", "33333334", "1", ""}));
    // The old row 13, still visited at its new place and written in place.
    EXPECT_EQ(rowOf(book, 15, 1, 9),
              texts({"6", "FT收发器", "c3", "", "d13", "换电源", "55555555", "1", ""}));
    // Row 16 stays blank: the two inserted rows pushed old row 13 to row 15, and nothing else was
    // written.
    EXPECT_TRUE(rowOf(book, 16, 1, 9).join(QString()).isEmpty());
    // The workbook itself is left as it was.
    EXPECT_TRUE(cellOf(inFolder(QStringLiteral("w.xlsx")), 12, 5).isEmpty());
}

// Row 12 already holds columns 5 to 8, so key 5's one record is inserted below it. The filled
// cells stay, and row 13 moves to row 14 untouched.
TEST_F(EarlierFormTest, AFilledRowKeepsItsCellsAndEachRecordIsClassifiedByItsOwnTextBelowIt)
{
    // Row 12 was filled by an earlier run; its model is written in lower case.
    makeWorkbook(QStringLiteral("w.xlsx"), {{12, 1, QStringLiteral("5")},
                                            {12, 2, QStringLiteral("qs交换机")},
                                            {12, 5, QStringLiteral("old")},
                                            {12, 6, QStringLiteral("换电源")},
                                            {12, 7, QStringLiteral("33333333")},
                                            {12, 8, QStringLiteral("1")},
                                            {13, 1, QStringLiteral("6")},
                                            {13, 2, QStringLiteral("m13")}});
    selectTaken({{QStringLiteral("5"), QStringLiteral("x"), QStringLiteral("灯板")}});
    runEarlier(QStringLiteral("w.xlsx"));

    const std::unique_ptr<Workbook> book = openBook(inOut(QStringLiteral("Aw.xlsx")));
    ASSERT_TRUE(book);
    EXPECT_EQ(rowOf(book, 12, 1, 8), texts({"5", "qs交换机", "", "", "old", "换电源", "33333333", "1"}));
    EXPECT_EQ(rowOf(book, 13, 1, 8), texts({"", "", "", "", "x", "灯板", "33333334", "1"}));
    EXPECT_EQ(rowOf(book, 14, 1, 2), texts({"6", "m13"}));
}

TEST_F(EarlierFormTest, ARowNoRuleMatchesHasItsPartAndQuantityEmptied)
{
    // Row 12 holds only columns 1 and 2; the row below holds a part number and
    // a quantity that must move down with it, not stay in the inserted row.
    // Row 14 is empty but holds stale cells 7 and 8.
    makeWorkbook(QStringLiteral("w.xlsx"), {{12, 1, QStringLiteral("5")},
                                            {12, 2, QStringLiteral("QS交换机")},
                                            {13, 1, QStringLiteral("6")},
                                            {13, 5, QStringLiteral("y")},
                                            {13, 7, QStringLiteral("99999999")},
                                            {13, 8, QStringLiteral("2")},
                                            {14, 1, QStringLiteral("7")},
                                            {14, 2, QStringLiteral("QS交换机")},
                                            {14, 7, QStringLiteral("99999998")},
                                            {14, 8, QStringLiteral("5")}});
    // Key 5 gets one in-place record and one inserted record; key 7 gets one in-place record. The
    // 检测 texts are the ones no rule matches here.
    selectTaken({{QStringLiteral("5"), QStringLiteral("a"), QStringLiteral("换电源")},
                 {QStringLiteral("5"), QStringLiteral("b"), QStringLiteral("检测")},
                 {QStringLiteral("7"), QStringLiteral("c"), QStringLiteral("检测")}});
    runEarlier(QStringLiteral("w.xlsx"));

    const std::unique_ptr<Workbook> book = openBook(inOut(QStringLiteral("Aw.xlsx")));
    ASSERT_TRUE(book);
    EXPECT_EQ(rowOf(book, 12, 5, 8), texts({"a", "换电源", "33333333", "1"}));
    // The inserted row starts empty in columns 7 and 8, even though old row 13 held values there;
    // those values moved down with it to row 14.
    EXPECT_EQ(rowOf(book, 13, 1, 8), texts({"", "", "", "", "b", "检测", "", ""}));
    EXPECT_EQ(rowOf(book, 14, 1, 8), texts({"6", "", "", "", "y", "", "99999999", "2"}));
    // Old row 14, now row 15, had stale part and quantity cells; its record matched no rule, so
    // they are emptied rather than kept.
    EXPECT_EQ(rowOf(book, 15, 1, 8), texts({"7", "QS交换机", "", "", "c", "检测", "", ""}));
}

// Each case is its own workbook c<i>.xlsx, holding key 100+i in row 12. Filled cases also hold
// pipe-prefixed old texts in columns 5 and 6, so the chained run appends to row 12 while the
// earlier run inserts the record at row 13.
TEST_F(EarlierFormTest, ListsAgreeWithTheLastPieceOfTheAppendChainAndWithTheFirstRecordChain)
{
    struct Case {
        const char *what, *model, *repair;
        bool filled;
    };
    const QList<Case> cases{
        {"quantity pair, both patterns", "XK-1-6", "换风扇", true},
        {"keyword block, second and third patterns", "FT-4 FT-5收发器", "换以太网转换芯片", true},
        {"two switch rules", "QS交换机", "换电源 灯板", true},
        {"the keyword-only rule overrides the block", "FT-4收发器", "换以太网转换芯片 换复位芯片", true},
        {"carrier switch, quantity pair", "XK-1-6电信级以太网交换机", "换风扇", false},
        {"carrier switch, the transformer rule beside the fee check", "XK-9电信级以太网交换机", "换变压器",
         false},
        {"carrier switch, a later switch rule wins", "XK-1 QS电信级以太网交换机", "换风扇 灯板", false},
        {"carrier switch, the data-cache twin with its blank", "QS电信级以太网交换机", "换数据缓存芯片 坏",
         false},
    };
    QList<Taken> taken;
    for (int i = 0; i < cases.size(); ++i) {
        const QString key = QString::number(100 + i);
        QList<test::SheetCell> cells{{12, 1, key}, {12, 2, QString::fromUtf8(cases[i].model)}};
        // With the old texts present, the chained run's column 7 becomes a pipe-joined chain whose
        // last piece belongs to the new record.
        if (cases[i].filled)
            cells << test::SheetCell{12, 5, QStringLiteral("|旧")}
                  << test::SheetCell{12, 6, QStringLiteral("|检测")};
        makeWorkbook(QStringLiteral("c%1.xlsx").arg(i), cells);
        taken << Taken{key, QStringLiteral("f"), QString::fromUtf8(cases[i].repair)};
    }
    selectTaken(taken);
    // The chained run excelbijiaok goes first. Picking c0.xlsx is enough, since both runs process
    // every workbook of the folder, as the loop below reads a copy of each.
    dialogs.expectOpenFile(inFolder(QStringLiteral("c0.xlsx")));
    excelbijiaok(st, dialogs, spreadsheets);
    // The earlier run then writes under drives()/d/early, so its copies do not replace the chained
    // run's copies of the same names.
    QDir().mkpath(drives() + QStringLiteral("/d/early"));
    st.tr = QStringLiteral("d:\\early\\");
    runEarlier(QStringLiteral("c0.xlsx"));

    for (int i = 0; i < cases.size(); ++i) {
        const QString name = QStringLiteral("Ac%1.xlsx").arg(i);
        const std::unique_ptr<Workbook> order = openBook(inOut(name));
        const std::unique_ptr<Workbook> early = openBook(drives() + QStringLiteral("/d/early/") + name);
        ASSERT_TRUE(order && early) << cases[i].what;
        const QString chained = order->firstWorksheet().cell(12, 7).toText();
        // Filled rows get the record inserted below them at row 13; empty rows are written in
        // place at row 12.
        const int written = cases[i].filled ? 13 : 12;
        EXPECT_EQ(early->firstWorksheet().cell(written, 7).toText(), chained.section(u'|', -1))
            << cases[i].what;
        // Rules out both sides being empty, which would let the comparison above pass without any
        // rule matching.
        EXPECT_FALSE(chained.section(u'|', -1).isEmpty()) << cases[i].what;
        // Quantities are compared only for rows that both forms wrote in place at row 12.
        if (!cases[i].filled) {
            EXPECT_EQ(early->firstWorksheet().cell(12, 8).toText(),
                      order->firstWorksheet().cell(12, 8).toText())
                << cases[i].what;
        }
        // The earlier form writes no fee.
        EXPECT_EQ(rowOf(early, written, 9, 12).join(QString()), QString()) << cases[i].what;
    }
}

TEST_F(EarlierFormTest, TheSampleTableClassifiesWithTheUpperCasedModel)
{
    // Swaps the small table for the committed sample; the lower-case models must be upper-cased
    // before the sample's patterns can match them.
    QFile::remove(home(QStringLiteral("partrules.txt")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TOVAQ_SOURCE_DIR "/data/partrules.txt"),
                            home(QStringLiteral("partrules.txt"))));
    makeWorkbook(QStringLiteral("w.xlsx"), {{12, 1, QStringLiteral("5")},
                                            {12, 2, QStringLiteral("xk-2100-6电信级以太网交换机")},
                                            {13, 1, QStringLiteral("6")},
                                            {13, 2, QStringLiteral("xk-2100")}});
    selectTaken({{QStringLiteral("5"), QStringLiteral("a"), QStringLiteral("不转 换风扇")},
                 {QStringLiteral("6"), QStringLiteral("b"), QStringLiteral("换风扇")},
                 {QStringLiteral("6"), QStringLiteral("c"), QStringLiteral("换cpu")}});
    runEarlier(QStringLiteral("w.xlsx"));
    const std::unique_ptr<Workbook> book = openBook(inOut(QStringLiteral("Aw.xlsx")));
    ASSERT_TRUE(book);
    EXPECT_EQ(rowOf(book, 12, 7, 8), texts({"31470001", "3"}));
    EXPECT_EQ(rowOf(book, 13, 7, 8), texts({"31470001", "4"}));
    // The first family's cpu rule stands on the series fragment alone.
    EXPECT_EQ(rowOf(book, 14, 7, 8), texts({"31470011", "1"}));
}

TEST_F(EarlierFormTest, ARunNoCommandPreparedSetsItsOwnStartAndCaptionPrefix)
{
    // Clearing forexel and runstart stands for a run no command prepared; the run must then take
    // its start from the clock and build the caption prefix itself.
    st.forexel.clear();
    st.runstart = QDateTime();
    // A fixed clock makes the start and the end the same instant, so both durations read 0
    // seconds.
    st.clock.set(QDateTime(QDate(2026, 3, 2), QTime(9, 5, 7)));
    makeWorkbook(QStringLiteral("w.xlsx"), {{12, 1, QStringLiteral("5")}});
    runEarlier(QStringLiteral("w.xlsx"));
    EXPECT_EQ(st.runstart, st.clock.now());
    EXPECT_EQ(st.forexel, QStringLiteral("Tovaq  9:05:07←start:"));
    EXPECT_EQ(st.ui.caption.text(),
              QStringLiteral("Tovaq  9:05:07←start:    Complete 9:05:07→：0 秒。→：0 秒/张。 OK !"));
}

TEST_F(EarlierFormTest, ATableWithoutTheEarlierListsIsNamedAndNothingIsOpened)
{
    // The table has the append and first lists but neither earlier list. The message names the
    // file, the line after its end, and the first missing list, insert.
    writeAnsi(QStringLiteral("partrules.txt"),
              QStringLiteral("row A \"QS\" \"灯板\" 01234567 1\nlist append\nrule A\nlist first\nrule A\n"));
    dialogs.expectMessage(QStringLiteral("规则表 %1 第 6 行：（文件末尾）缺少规则列表“insert”。")
                              .arg(home(QStringLiteral("partrules.txt"))),
                          QStringLiteral("Tovaq"));
    // Only the message is queued, so the run must stop before asking for a workbook and leave the
    // caption as it was.
    excelbijiao(st, dialogs, spreadsheets);
    EXPECT_EQ(st.ui.caption.text(), QStringLiteral("Tovaq "));
}

} // namespace
