/*
 * Tests the "An label" console command, which merges two tables' type blocks into a workbook.
 * makeFiles writes an empty one-sheet workbook and a second table as ANSI text, then loads three
 * records as the current query. Each test runs the command with its dialog answers queued inside
 * the command() lambda. The first test checks the block positions kept in the program state. It
 * then reads both saved workbooks back through a separate python3/openpyxl process, so the cells
 * are judged by an outside reader. The second test removes each needed file in turn and expects
 * that file to be named while the view and the workbook stay unchanged.
 */
#include "app/reports/BatchFixture.h"
#include "office/XlsxFixture.h"

#include <QProcess>

using namespace tovaq;

namespace {

class LabelCommandTest : public test::BatchTest {
protected:
    // A record with its type in column 9 and its model in column 15.
    static QString labelRecord(const QString &tag, const QString &type, const QString &model)
    {
        QStringList f;
        // Exactly fifteen placeholder fields are built so that index 14 exists. For
        // labelRecord("z6", "T1", "M3") the result is "z6", f2…f8, "T1", f10…f14, "M3", joined by
        // tabs.
        for (int i = 1; i <= 15; ++i)
            f << QStringLiteral("f%1").arg(i);
        f[0] = tag;
        f[8] = type;
        f[14] = model;
        return f.join(u'\t');
    }
    void makeFiles()
    {
        // The sheet has no rows, so every cell the merge writes comes from the two tables.
        writeRaw(QStringLiteral("z1.xlsx"), test::zipOf(test::oneSheetParts("")));
        // Both z6 records share model M3 but differ in type (T1, T3), and each ends with CRLF.
        writeAnsi(QStringLiteral("z1z6型号综合统计.txt"),
                  labelRecord(QStringLiteral("z6"), QStringLiteral("T1"), QStringLiteral("M3")) +
                      QStringLiteral("\r\n") +
                      labelRecord(QStringLiteral("z6"), QStringLiteral("T3"), QStringLiteral("M3")) +
                      QStringLiteral("\r\n"));
        // Three models but two types: the blocks the merge compares are the types'.
        load({labelRecord(QStringLiteral("z1"), QStringLiteral("T1"), QStringLiteral("M1")),
              labelRecord(QStringLiteral("z1"), QStringLiteral("T1"), QStringLiteral("M2")),
              labelRecord(QStringLiteral("z1"), QStringLiteral("T2"), QStringLiteral("M4"))});
    }
    // Cells A5:D8 of the first sheet as an independent reader sees them.
    QString readBack(const QString &path)
    {
        QProcess reader;
        // The script prints rows 5 to 8, columns A to D, as one JSON array, with empty cells as
        // null. The workbook path is passed as an argument, not spliced into the code.
        reader.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral(R"(
import json, sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
print(json.dumps([[ws.cell(r, c).value for c in range(1, 5)] for r in range(5, 9)]))
)"),
                                                          path});
        // These are EXPECTs, not ASSERTs, so a timeout or a failed read still returns whatever
        // output there was, and the comparison then fails with it.
        EXPECT_TRUE(reader.waitForFinished(60000));
        EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
        // trimmed() drops the newline that print adds, so the result compares equal to the
        // one-line expected JSON.
        return QString::fromUtf8(reader.readAllStandardOutput()).trimmed();
    }
};

TEST_F(LabelCommandTest, AnLabelMergesTheTypeBlocksAndSavesADatedCopy)
{
    // execute() returns a non-zero code when the module import fails or python3 cannot start, and
    // either case skips the test.
    if (QProcess::execute(QStringLiteral("/usr/bin/python3"),
                          {QStringLiteral("-c"), QStringLiteral("import openpyxl")}) != 0)
        GTEST_SKIP() << "python3-openpyxl is not installed";
    makeFiles();
    command(QStringLiteral("An label"), [this] { dialogs.expectOpenFile(home(QStringLiteral("z1.xlsx"))); });
    EXPECT_EQ(st.block1row, 9);
    EXPECT_EQ(st.block2start, 7);
    EXPECT_EQ(st.block2end, 9);
    EXPECT_EQ(st.block2row, 9);
    // The second query ran on the combined table, which stays in the view.
    EXPECT_TRUE(st.ui.wholeView.text().startsWith(QStringLiteral("z6\t")));
    // T1 of z6 (row 7) merged into T1 of z1 (row 5); T3 has no partner.
    const QString expected = QStringLiteral(
        R"([["T1", "M1", 2, 1], ["T2", "M2", 1, null], [null, null, 1, null], ["T3", "M3", null, 1]])");
    // The dated copy lands in the default output folder and must hold the same cells as the
    // workbook that was opened, which is also rewritten (next check).
    EXPECT_EQ(readBack(drives() + QStringLiteral("/d/Atovaq output/2026-12-14-Halvek.xlsx")), expected);
    EXPECT_EQ(readBack(home(QStringLiteral("z1.xlsx"))), expected);
    EXPECT_FALSE(batchRunning(st));
}

TEST_F(LabelCommandTest, AMissingFileIsNamedBeforeAnythingChanges)
{
    makeFiles();
    // The view and the workbook bytes are captured first, to prove that the refused command
    // touches neither.
    const QString view = st.ui.wholeView.text();
    const QByteArray z1 = file(QStringLiteral("z1.xlsx"));
    QFile::remove(home(QStringLiteral("z1z6型号综合统计.txt")));
    command(QStringLiteral("An label"), [this] {
        dialogs.expectMessage(QStringLiteral(" 请注意：\r\n文件不存在：") +
                                  home(QStringLiteral("z1z6型号综合统计.txt")) +
                                  QStringLiteral("\r\nAn label 需要此文件，本次命令已停止。"),
                              QStringLiteral("Tovaq之查询"));
    });
    EXPECT_EQ(st.ui.wholeView.text(), view);
    EXPECT_EQ(file(QStringLiteral("z1.xlsx")), z1);
    EXPECT_FALSE(st.escboo);

    // makeFiles rewrites the text table removed above, so that only the workbook is missing in the
    // second run.
    makeFiles();
    QFile::remove(home(QStringLiteral("z1.xlsx")));
    command(QStringLiteral("An label"), [this] {
        dialogs.expectMessage(QStringLiteral(" 请注意：\r\n文件不存在：") + home(QStringLiteral("z1.xlsx")) +
                                  QStringLiteral("\r\nAn label 需要此文件，本次命令已停止。"),
                              QStringLiteral("Tovaq之查询"));
    });
    EXPECT_FALSE(st.escboo);
}

} // namespace
