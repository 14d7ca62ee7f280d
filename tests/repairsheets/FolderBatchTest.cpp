/*
 * Tests excelFolderBatch, which walks the workbooks of a chosen folder and matches each selected
 * console record to the row whose column 1 holds its key as a number. It hands each match to the
 * FolderBatchRun callbacks and saves an A-prefixed copy of each workbook that took a record.
 * recordingRun builds a run keyed by column 2: its recordStep logs the row, record.k and the
 * filled flag and marks column 5, while its rowEnd logs each visited row. records selects one
 * console record for each key given.
 */
#include "repairsheets/FolderBatch.h"
#include "repairsheets/RepairSheet.h"

#include "RepairFixture.h"

#include <QFile>

using namespace tovaq;

namespace {

class FolderBatchTest : public test::RepairTest {
protected:
    // A run on key column 2 that records every step it is handed.
    FolderBatchRun recordingRun(bool twice = false)
    {
        FolderBatchRun run;
        run.keyColumn = 2;
        // A record with column 6 or 7 empty is not taken, as key 7's record in the first test
        // shows.
        run.requiredColumns[0] = 6;
        run.requiredColumns[1] = 7;
        run.twiceLastrow = twice;
        // recordStep writes r followed by record.k into column 5, so a saved copy shows which
        // record reached each row.
        run.recordStep = [this](BatchWorkbook &book, int row, const TakenRecord &record, bool filled) {
            steps << QStringLiteral("%1:%2:%3").arg(row).arg(record.k).arg(filled ? "filled" : "empty");
            book.sheet.setText(row, 5, QStringLiteral("r%1").arg(record.k));
        };
        // rowEnd fires for every visited row, whether or not a record matched it.
        run.rowEnd = [this](BatchWorkbook &, int row) { rowEnds << row; };
        return run;
    }
    void run(const FolderBatchRun &r, const QString &picked)
    {
        dialogs.expectOpenFile(picked);
        excelFolderBatch(st, dialogs, spreadsheets, r);
    }
    // Records keyed by column 2, with columns 6 and 7 filled unless said otherwise.
    void records(const QList<std::pair<QString, bool>> &keys)
    {
        QStringList lines;
        // Column 6 is left empty when complete is false; column 1 holds the selection text for
        // every record.
        for (const auto &[key, complete] : keys)
            lines << record({{1, QStringLiteral("200")},
                             {2, key},
                             {6, complete ? QStringLiteral("f6") : QString()},
                             {7, QStringLiteral("f7")},
                             {8, QStringLiteral("n%1").arg(lines.size())}});
        select(lines, QStringLiteral("200"));
        // Makes sure every record made the selection before a test relies on the counts.
        ASSERT_EQ(st.designrows, keys.size());
    }

    QStringList steps;
    QList<int> rowEnds;
};

TEST_F(FolderBatchTest, MatchesRowsByKeyNumberAndSavesOnlyTheOutputCopy)
{
    makeWorkbook(QStringLiteral("a.xlsx"), {{12, 1, QStringLiteral("5")},
                                            {13, 1, QStringLiteral("00123")},
                                            {15, 1, QStringLiteral("7")},
                                            {16, 1, QStringLiteral("0")}});
    makeWorkbook(QStringLiteral("b.xlsx"), {{12, 1, QStringLiteral("99")}});
    writeRaw(inFolder(QStringLiteral("notes.txt")), "not a workbook");
    // What a save killed half way leaves: a copy of a workbook under a staging name.
    QFile::copy(inFolder(QStringLiteral("a.xlsx")), inFolder(QStringLiteral(".~tovaq.k1ll3d0001.xlsx")));
    const QByteArray a = readRaw(inFolder(QStringLiteral("a.xlsx")));
    const QByteArray b = readRaw(inFolder(QStringLiteral("b.xlsx")));
    // The keys are 5 twice, 123 for row 13's 00123, 0 for row 16, an empty key, and 7 lacking
    // column 6.
    records({{QStringLiteral("5"), true},
             {QStringLiteral("123"), true},
             {QStringLiteral("0"), true},
             {QString(), true},
             {QStringLiteral("7"), false},
             {QStringLiteral("5"), true}});

    // Picking b.xlsx only chooses the folder; a.xlsx is still visited first.
    run(recordingRun(), inFolder(QStringLiteral("b.xlsx")));

    // The second record of key 5 sees the row filled by the first; key 7's
    // record lacks column 6 and is not taken, but still makes the copy.
    EXPECT_EQ(steps, (QStringList{QStringLiteral("12:0:empty"), QStringLiteral("12:5:filled"),
                                  QStringLiteral("13:1:empty")}));
    // The visits are rows 12 to 16 of a.xlsx, empty row 14 included, then row 12 of b.xlsx. Key 0
    // never reaches recordStep, although row 16 holds 0.
    EXPECT_EQ(rowEnds, (QList<int>{12, 13, 14, 15, 16, 12}));
    EXPECT_EQ(cellOf(inOut(QStringLiteral("Aa.xlsx")), 12, 5), QStringLiteral("r5"));
    EXPECT_EQ(cellOf(inOut(QStringLiteral("Aa.xlsx")), 13, 5), QStringLiteral("r1"));
    // b.xlsx matched no record, so no copy of it is saved.
    EXPECT_FALSE(exists(inOut(QStringLiteral("Ab.xlsx"))));
    EXPECT_FALSE(exists(inOut(QStringLiteral("Anotes.txt"))));
    EXPECT_FALSE(exists(inOut(QStringLiteral("A.~tovaq.k1ll3d0001.xlsx"))));
    // The inputs are byte-for-byte unchanged; only copies are written.
    EXPECT_EQ(readRaw(inFolder(QStringLiteral("a.xlsx"))), a);
    EXPECT_EQ(readRaw(inFolder(QStringLiteral("b.xlsx"))), b);
    // Ten seconds over the two workbooks give 5 seconds each; neither notes.txt nor the staging
    // copy is counted.
    EXPECT_EQ(st.ui.caption.text(),
              QStringLiteral("Tovaq  9:00:00←start:    Complete 9:00:10→：10 秒。→：5 秒/张。 OK !"));
    EXPECT_TRUE(dialogs.allAnswered());
}

TEST_F(FolderBatchTest, WorkbooksThatCannotBeOpenedArePassedOverAndNamedOnceAtTheEnd)
{
    writeRaw(inFolder(QStringLiteral("a.xlsx")), "a text under a workbook's name");
    makeWorkbook(QStringLiteral("b.xlsx"), {{12, 1, QStringLiteral("5")}});
    writeRaw(inFolder(QStringLiteral("c.xlsm")), "another");
    records({{QStringLiteral("5"), true}});
    // The reason comes from Workbook::open itself, so the test does not fix its wording.
    const std::optional<QString> why = Workbook::open(inFolder(QStringLiteral("a.xlsx"))).error;
    ASSERT_TRUE(why);
    QStringList captions;
    QObject::connect(&st.ui.caption, &TextBoxModel::changed, [&] { captions << st.ui.caption.text(); });
    // One message, after the end caption; no box for each file.
    dialogs.expectOpenFile(inFolder(QStringLiteral("b.xlsx")));
    dialogs.expectMessage(
        QStringLiteral(" 请注意：\r\n有 2 个文件不是能打开的工作簿，已跳过。第一个：a.xlsx\r\n") + *why,
        QStringLiteral("Tovaq之查询"));
    excelFolderBatch(st, dialogs, spreadsheets, recordingRun());
    EXPECT_EQ(steps, QStringList{QStringLiteral("12:0:empty")});
    EXPECT_TRUE(exists(inOut(QStringLiteral("Ab.xlsx"))));
    // One progress caption appears for b.xlsx, then the end caption, which says ERROR because
    // files were skipped.
    ASSERT_EQ(captions.size(), 2);
    EXPECT_TRUE(captions.last().endsWith(QStringLiteral(" ERROR !")));
    EXPECT_TRUE(dialogs.allAnswered());
}

// A crafted workbook (a cell nested 200 000 elements deep) is refused with a
// reason named at the end of the run, before anything is written, and the walk goes on.
TEST_F(FolderBatchTest, ARefusedWorkbookIsNamedAndTheWalkGoesOn)
{
    // Two hundred thousand levels, far past the 256 the reader accepts according to the expected
    // message.
    const QByteArray deep = QByteArray("<x>").repeated(200000) + QByteArray("</x>").repeated(200000);
    writeRaw(inFolder(QStringLiteral("a.xlsx")),
             test::zipOf(test::oneSheetParts("<row r=\"12\"><c r=\"A12\"><v>5</v></c>"
                                 "<c r=\"E12\" t=\"inlineStr\"><is><t>" + deep + "</t></is></c></row>")));
    makeWorkbook(QStringLiteral("b.xlsx"), {{12, 1, QStringLiteral("5")}});
    records({{QStringLiteral("5"), true}});
    dialogs.expectOpenFile(inFolder(QStringLiteral("b.xlsx")));
    dialogs.expectMessage(
        QStringLiteral(" 请注意：\r\n有 1 个文件不是能打开的工作簿，已跳过。第一个：a.xlsx\r\n") +
            QStringLiteral("无法打开工作簿 %1：部件“xl/worksheets/sheet1.xml”的元素嵌套超过 256 层。")
                .arg(inFolder(QStringLiteral("a.xlsx"))),
        QStringLiteral("Tovaq之查询"));
    excelFolderBatch(st, dialogs, spreadsheets, recordingRun());
    EXPECT_FALSE(exists(inOut(QStringLiteral("Aa.xlsx"))));
    // b.xlsx is still processed after a.xlsx is refused.
    EXPECT_EQ(cellOf(inOut(QStringLiteral("Ab.xlsx")), 12, 5), QStringLiteral("r0"));
    EXPECT_TRUE(dialogs.allAnswered());
}

TEST_F(FolderBatchTest, ALockFileEndsTheWalk)
{
    makeWorkbook(QStringLiteral("a.xlsx"), {{12, 1, QStringLiteral("5")}});
    // ~$a.xlsx sorts before 维修.xlsx, so the walk stops there and 维修.xlsx gets no copy; the time is
    // divided by one workbook.
    writeRaw(inFolder(QStringLiteral("~$a.xlsx")), "lock");
    makeWorkbook(QStringLiteral("维修.xlsx"), {{12, 1, QStringLiteral("5")}});
    records({{QStringLiteral("5"), true}});
    run(recordingRun(), inFolder(QStringLiteral("a.xlsx")));
    EXPECT_TRUE(exists(inOut(QStringLiteral("Aa.xlsx"))));
    EXPECT_FALSE(exists(inOut(QStringLiteral("A维修.xlsx"))));
    EXPECT_TRUE(st.ui.caption.text().endsWith(QStringLiteral("→：10 秒/张。 OK !")));
}

TEST_F(FolderBatchTest, AnEmptyFirstColumnVisitsNoRowButCountsTheWorkbook)
{
    // Column 1 of row 12 is empty, so no row is visited and no copy is saved, yet the per-sheet
    // time still divides by one workbook.
    makeWorkbook(QStringLiteral("a.xlsx"), {{12, 2, QStringLiteral("model")}});
    records({{QStringLiteral("5"), true}});
    run(recordingRun(), inFolder(QStringLiteral("a.xlsx")));
    EXPECT_TRUE(steps.isEmpty());
    EXPECT_TRUE(rowEnds.isEmpty());
    EXPECT_FALSE(exists(inOut(QStringLiteral("Aa.xlsx"))));
    EXPECT_TRUE(st.ui.caption.text().endsWith(QStringLiteral("→：10 秒。→：10 秒/张。 OK !")));
}

TEST_F(FolderBatchTest, ProgressAndEndCaptionsAcrossMidnight)
{
    makeWorkbook(QStringLiteral("a.xlsx"), {{12, 1, QStringLiteral("5")}});
    records({{QStringLiteral("5"), true}});
    // The start at 23:59:57 and the clock at 0:00:04 lie on consecutive days, so the elapsed time
    // is 7 seconds rather than a negative count; the prefix keeps the fixture's 9:00:00.
    st.runstart = QDateTime(QDate(2026, 3, 2), QTime(23, 59, 57));
    st.clock.set(QDateTime(QDate(2026, 3, 3), QTime(0, 0, 4)));
    QStringList captions;
    QObject::connect(&st.ui.caption, &TextBoxModel::changed, [&] { captions << st.ui.caption.text(); });
    run(recordingRun(), inFolder(QStringLiteral("a.xlsx")));
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Tovaq  9:00:00←start: 1 →0:00:04→：7 秒/张。"),
                                     QStringLiteral("Tovaq  9:00:00←start:    Complete 0:00:04→：7 秒。→：7 "
                                                    "秒/张。 OK !")}));
}

TEST_F(FolderBatchTest, CancelOpensNothingAndKeepsTheCaption)
{
    makeWorkbook(QStringLiteral("a.xlsx"), {{12, 1, QStringLiteral("5")}});
    records({{QStringLiteral("5"), true}});
    // An empty answer cancels the dialog.
    run(recordingRun(), QString());
    EXPECT_TRUE(rowEnds.isEmpty());
    EXPECT_EQ(st.ui.caption.text(), QStringLiteral("Tovaq "));
}

TEST_F(FolderBatchTest, KeysHoldingWordsMatchNothingAndTheCaptionSaysError)
{
    // 合计 in column 1 and the key x5 are not numbers and match nothing; key 5 still reaches row 13,
    // and the caption ends in ERROR.
    makeWorkbook(QStringLiteral("a.xlsx"), {{12, 1, QStringLiteral("合计")}, {13, 1, QStringLiteral("5")}});
    records({{QStringLiteral("5"), true}, {QStringLiteral("x5"), true}});
    run(recordingRun(), inFolder(QStringLiteral("a.xlsx")));
    EXPECT_EQ(steps, QStringList{QStringLiteral("13:0:empty")});
    EXPECT_TRUE(st.ui.caption.text().endsWith(QStringLiteral(" ERROR !")));
}

TEST_F(FolderBatchTest, AnOutputCopyThatExistsIsReplacedWhole)
{
    makeWorkbook(QStringLiteral("a.xlsx"), {{12, 1, QStringLiteral("5")}});
    // The stale bytes are not a workbook; the run replaces them with a full workbook that reads
    // back r0.
    writeRaw(inOut(QStringLiteral("Aa.xlsx")), "old bytes");
    records({{QStringLiteral("5"), true}});
    run(recordingRun(), inFolder(QStringLiteral("a.xlsx")));
    EXPECT_EQ(cellOf(inOut(QStringLiteral("Aa.xlsx")), 12, 5), QStringLiteral("r0"));
}

} // namespace
