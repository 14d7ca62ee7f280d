/*
 * Tests excelbijiaop88, which takes the values in one column of the selected console records. It
 * moves the files of the chosen folder matched to each value into the output folder, and lists in
 * nofile.txt the values that moved no file. SetUp writes six files and five records and sets the
 * column in parameter box 5; sort queues the open-file answer and runs.
 */
#include "repairsheets/RepairRuns.h"

#include "RepairFixture.h"

using namespace tovaq;

namespace {

class FileSortingTest : public test::RepairTest {
protected:
    void SetUp() override
    {
        RepairTest::SetUp();
        // Each file holds its own name as content, so a test can tell an untouched file from one
        // written since.
        for (const char *name :
             {"SN001a.txt", "sn001b.pdf", "sn002.doc", "other.txt", "x$y.txt", "zsn004.txt"})
            writeRaw(inFolder(QString::fromUtf8(name)), name);
        // Column 3 of the records holds the serial numbers.
        select({record({{1, QStringLiteral("r1")}, {3, QStringLiteral("SN001")}}),
                record({{1, QStringLiteral("r2")}}),
                record({{1, QStringLiteral("r3")}, {3, QStringLiteral("sn002")}}),
                record({{1, QStringLiteral("r4")}, {3, QStringLiteral("sn003")}}),
                record({{1, QStringLiteral("r5")}, {3, QStringLiteral("sn004")}})},
               QStringLiteral("\r"));
        paramWindow(st).box(5).setText(QStringLiteral("3"));
    }
    void sort(const QString &picked)
    {
        dialogs.expectOpenFile(picked);
        excelbijiaop88(st, dialogs);
    }
};

TEST_F(FileSortingTest, MovesTheFilesOfEachValueAndListsTheValuesWithoutFile)
{
    // other.txt matches no value; picking it only chooses the folder.
    sort(inFolder(QStringLiteral("other.txt")));
    for (const char *name : {"SN001a.txt", "sn001b.pdf", "sn002.doc"}) {
        EXPECT_TRUE(exists(inOut(QString::fromUtf8(name)))) << name;
        EXPECT_FALSE(exists(inFolder(QString::fromUtf8(name)))) << name;
    }
    // The walk of every value ends at the name holding "$".
    EXPECT_TRUE(exists(inFolder(QStringLiteral("zsn004.txt"))));
    // sn003 has no file, and sn004 counts as having none because zsn004.txt lies past x$y.txt;
    // record r2, which has no value, is not listed.
    EXPECT_EQ(readRaw(inOut(QStringLiteral("nofile.txt"))), QByteArray("sn003\r\nsn004\r\n"));
    EXPECT_EQ(st.ui.caption.text(), QStringLiteral("Tovaq  9:00:00←start:    Complete 9:00:10→： OK !"));
}

TEST_F(FileSortingTest, NofileHoldsExactlyTheValueWithoutFile)
{
    // With the $ name and zsn004.txt gone and sn004.txt added, only sn003 lacks a file.
    QFile::remove(inFolder(QStringLiteral("zsn004.txt")));
    QFile::remove(inFolder(QStringLiteral("x$y.txt")));
    writeRaw(inFolder(QStringLiteral("sn004.txt")), "4");
    sort(inFolder(QStringLiteral("other.txt")));
    EXPECT_EQ(readRaw(inOut(QStringLiteral("nofile.txt"))), QByteArray("sn003\r\n"));
}

TEST_F(FileSortingTest, ANameTakenInTheOutputFolderKeepsBothFilesAndTheRunGoesOn)
{
    // A same-named file in the output folder is neither overwritten nor joined. The source stays
    // put, a code-page note follows the value in nofile.txt, and the other values still move.
    writeRaw(inOut(QStringLiteral("sn001b.pdf")), "already there");
    sort(inFolder(QStringLiteral("other.txt")));
    EXPECT_EQ(readRaw(inOut(QStringLiteral("sn001b.pdf"))), QByteArray("already there"));
    EXPECT_EQ(readRaw(inFolder(QStringLiteral("sn001b.pdf"))), QByteArray("sn001b.pdf"));
    EXPECT_TRUE(exists(inOut(QStringLiteral("SN001a.txt"))));
    EXPECT_TRUE(exists(inOut(QStringLiteral("sn002.doc"))));
    EXPECT_EQ(
        readRaw(inOut(QStringLiteral("nofile.txt"))),
        test::ansi(QStringLiteral("sn001\t输出目录已有同名文件，未移动：sn001b.pdf\r\nsn003\r\nsn004\r\n")));
    EXPECT_TRUE(st.ui.caption.text().endsWith(QStringLiteral("Complete 9:00:10→： OK !")));
}

TEST_F(FileSortingTest, CancelLeavesThePreviousListAndMovesNothing)
{
    writeRaw(inOut(QStringLiteral("nofile.txt")), "earlier\r\n");
    // An empty name stands for a cancelled dialog.
    sort(QString());
    EXPECT_EQ(readRaw(inOut(QStringLiteral("nofile.txt"))), QByteArray("earlier\r\n"));
    EXPECT_TRUE(exists(inFolder(QStringLiteral("SN001a.txt"))));
    EXPECT_EQ(st.ui.caption.text(), QStringLiteral("Tovaq "));
}

TEST_F(FileSortingTest, AColumnBoxOutsideTheTableIsRefused)
{
    // 181 is one past the largest column the message allows; no file moves and no list is written.
    paramWindow(st).box(5).setText(QStringLiteral("181"));
    dialogs.expectOpenFile(inFolder(QStringLiteral("other.txt")));
    dialogs.expectMessage(QStringLiteral("参数窗口的排序统计列“181”不是 0 到 180 之间的整数。"),
                          QStringLiteral("Tovaq"));
    excelbijiaop88(st, dialogs);
    EXPECT_TRUE(exists(inFolder(QStringLiteral("SN001a.txt"))));
    EXPECT_FALSE(exists(inOut(QStringLiteral("nofile.txt"))));
}

} // namespace
