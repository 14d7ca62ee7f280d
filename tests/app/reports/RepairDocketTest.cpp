/*
 * Drives the repair-docket batch "An docket". 3139.txt holds every voucher line and is loaded in
 * the view, 3138.txt holds the lines to docket, and 3137.txt gives a repair-order number and date
 * by serial. Each run ticks timer 3 until the batch stops. The tests then check the caption, the
 * template and number of detail rows filled, and the output path built from date, voucher and
 * order number, including separators and symbolic links. The last test calls the copy step
 * directly against a recording spreadsheet to see every cell written once the box no longer holds
 * the command.
 */
#include "DocketFixture.h"

#include "support/RecordingSpreadsheets.h"

#include <unistd.h>

using namespace tovaq;

namespace {

class RepairDocketTest : public test::DocketTest {
protected:
    // A line of 3139.txt or 3138.txt: voucher in column 3, "RAM" and the
    // serial in column 4, the receipt date in column 7.
    static QString voucherLine(const QString &voucher, const QString &serial,
                               const QString &date = DocketDate)
    {
        // Customer, contact and phone are fixed, so all lines of a test share them. The phone in
        // column 10 follows the contact on the docket.
        return line({{1, QStringLiteral("49000101")},
                     {2, QStringLiteral("返修")},
                     {3, voucher},
                     {4, QStringLiteral("RAM") + serial},
                     {5, QStringLiteral("XK-2100")},
                     {6, QStringLiteral("不开机")},
                     {7, date},
                     {8, QStringLiteral("华东通信")},
                     {9, QStringLiteral("张工")},
                     {10, QStringLiteral("13800138000")}});
    }
    // A line of 3137.txt: date in column 7, repair-order number in 12, serial in 15.
    static QString orderLine(const QString &serial, const QString &date, const QString &order)
    {
        // line() fills the other columns up to 15 with "-", so the record has 15 columns.
        return line({{7, date}, {12, order}, {15, serial}});
    }
    // n lines of a voucher, serials <voucher>N000 on.
    static QStringList voucherLines(const QString &voucher, int n)
    {
        // For voucher VX33 and n 33 the serials run SNVX33N000 to SNVX33N032. The three-digit,
        // zero-padded index keeps them distinct and ordered.
        QStringList lines;
        for (int i = 0; i < n; ++i)
            lines << voucherLine(voucher,
                                 QStringLiteral("SN%1N%2").arg(voucher).arg(i, 3, 10, QLatin1Char('0')));
        return lines;
    }
    // "An docket" (or `box`) on 3139.txt loaded in the view, run to its end.
    void docketBatch(const QStringList &all, const QStringList &toDocket, const QString &box = DocketWord)
    {
        // Both files are written before the view is loaded. box defaults to the command word at
        // the start of the box.
        writeLines(QStringLiteral("3139.txt"), all);
        writeLines(QStringLiteral("3138.txt"), toDocket);
        load(all);
        batchCommand(box, notice());
        runBatch(3);
    }

    static inline const QString DocketWord = QStringLiteral("An docket");
    static inline const QString DocketDate = QStringLiteral("2016.10.01");
    static QString notice()
    {
        return QStringLiteral(
                   "欢迎使用excel自动化报表，首先请确认是否已经打开源数据报表.txt文件，并将其更名为3139.txt，"
                   "并保存在此安装目录下") +
               programFolder() +
               QStringLiteral("在此目录下，还应有，更名为3137.txt，3138.txt的辅助数据表文件。");
    }
};

TEST_F(RepairDocketTest, TheDocketOfOneVoucherWithItsCaptions)
{
    // Three lines in 3139.txt but only two in 3138.txt: the totals count three, and the detail
    // lists two.
    const QStringList all{voucherLine(QStringLiteral("V001"), QStringLiteral("SN7101")),
                          voucherLine(QStringLiteral("V001"), QStringLiteral("SN7102")),
                          voucherLine(QStringLiteral("V001"), QStringLiteral("SN7103"))};
    writeLines(QStringLiteral("3137.txt"),
               {orderLine(QStringLiteral("SN7101"), DocketDate, QStringLiteral("RO77"))});
    writeLines(QStringLiteral("3139.txt"), all);
    writeLines(QStringLiteral("3138.txt"), all.mid(0, 2));
    load(all);
    batchCommand(DocketWord, notice());
    // Captured before the clock is set, so later captions can be compared whole.
    const QString forexel = st.forexel;
    setClock(14, 2, 31);
    tick(3);
    // After the first tick the caption shows 0 dockets done and 20 seconds per docket.
    EXPECT_EQ(caption(), forexel + QStringLiteral(" 0 →14:02:31→：20 秒/张。   →   0"));
    EXPECT_TRUE(st.baobiaojc);
    tick(3);
    tick(3);
    // Three ticks end the batch: one docket, 20 seconds in all, 10 per docket.
    EXPECT_EQ(caption(), forexel + QStringLiteral(" 1   Complete 14:02:31→：20 秒。→：10 秒/张。 OK !"));
    EXPECT_FALSE(timerOn(3));

    // The name joins date 2016.10.01 as 20161001, the voucher and order RO77 from 3137.txt, both
    // lower-cased.
    const QString path = output(QStringLiteral("20161001/20161001-v001-ro77.xlsx"));
    EXPECT_EQ(outputFiles(), QStringList{QStringLiteral("20161001/20161001-v001-ro77.xlsx")});
    Worksheet &s = sheetOf(path);
    EXPECT_EQ(s.cell(3, 12), text(QStringLiteral("z5.xlsx")));
    EXPECT_EQ(s.cell(7, 2), text(QStringLiteral("华东通信")));
    EXPECT_EQ(s.cell(8, 2), text(QStringLiteral("张工     13800138000")));
    EXPECT_EQ(s.cell(9, 2), text(QStringLiteral("v001")));
    EXPECT_EQ(s.cell(10, 2), number(3));
    EXPECT_EQ(s.cell(10, 5), number(1));
    EXPECT_EQ(s.cell(10, 7), number(2));
    EXPECT_EQ(s.cell(8, 6), text(QStringLiteral("ro77")));
    // The detail keeps column 4 whole, upper-cased.
    EXPECT_EQ(s.cell(12, 1), text(QStringLiteral("RAMSN7101")));
    EXPECT_EQ(s.cell(12, 2), text(QStringLiteral("XK-2100")));
    EXPECT_EQ(s.cell(12, 4), text(DocketDate));
    EXPECT_EQ(s.cell(13, 1), text(QStringLiteral("RAMSN7102")));
    EXPECT_TRUE(s.cell(14, 1).isEmpty());
    EXPECT_EQ(s.cell(7, 1), text(QStringLiteral("客户名称："))); // the template's labels stay

    if (!haveOpenpyxl())
        GTEST_SKIP() << "python3-openpyxl is not installed";
    EXPECT_EQ(openpyxlCells(path, 10, 10, 7),
              QStringLiteral(R"([["返修总台数：", 3, null, "保内台数：", 1, "保外台数：", 2]])"));
    EXPECT_EQ(openpyxlCells(path, 12, 13, 2),
              QStringLiteral(R"([["RAMSN7101", "XK-2100"], ["RAMSN7102", "XK-2100"]])"));
}

TEST_F(RepairDocketTest, LineCountsChooseTheTemplateAndTheVoucherPart)
{
    // The number of detail lines chooses the template and the voucher part of the file name.
    struct Case {
        int lines;
        QString templ;
        QString file;
    } cases[] = {
        {33, QStringLiteral("z5.xlsx"), QStringLiteral("20161001/20161001-vx33-r1.xlsx")},
        {34, QStringLiteral("z6.xlsx"), QStringLiteral("20161001/20161001-vx34-r1.xlsx")},
        {68, QStringLiteral("z6.xlsx"), QStringLiteral("20161001/20161001-vx68-r1.xlsx")},
        {69, QStringLiteral("z6.xlsx"), QStringLiteral("20161001/20161001-vx69Halvek-r1.xlsx")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lines);
        const QString voucher = QStringLiteral("VX%1").arg(c.lines);
        const QStringList lines = voucherLines(voucher, c.lines);
        writeLines(QStringLiteral("3137.txt"),
                   {orderLine(QStringLiteral("SN%1N000").arg(voucher), DocketDate, QStringLiteral("R1"))});
        docketBatch(lines, lines);
        Worksheet &s = sheetOf(output(c.file));
        EXPECT_EQ(s.cell(3, 12), text(c.templ));
        // Detail starts on row 12, so the last serial sits on row 11 + lines. For 33 lines,
        // RAMSNVX33N032 is on row 44 and row 45 is empty.
        EXPECT_EQ(s.cell(11 + c.lines, 1),
                  text(QStringLiteral("RAMSN%1N%2").arg(voucher).arg(c.lines - 1, 3, 10, QLatin1Char('0'))));
        EXPECT_TRUE(s.cell(12 + c.lines, 1).isEmpty());
        // (10,7) equals the line count in every case.
        EXPECT_EQ(s.cell(10, 7), number(c.lines));
    }
}

TEST_F(RepairDocketTest, AVoucherWithoutRepairOrderIsSavedUnderItsOwnDate)
{
    // 3137.txt has no line for SN7101, so there is no order number. The folder and name use the
    // voucher line's own date 2016.10.02, and the name ends with a bare dash.
    writeLines(QStringLiteral("3137.txt"),
               {orderLine(QStringLiteral("SN0000"), QStringLiteral("2017.01.01"), QStringLiteral("R9"))});
    const QStringList lines{
        voucherLine(QStringLiteral("V001"), QStringLiteral("SN7101"), QStringLiteral("2016.10.02"))};
    docketBatch(lines, lines);
    EXPECT_EQ(outputFiles(), QStringList{QStringLiteral("20161002/20161002-v001-.xlsx")});
    EXPECT_TRUE(sheetOf(output(QStringLiteral("20161002/20161002-v001-.xlsx"))).cell(8, 6).isEmpty());
    EXPECT_TRUE(caption().endsWith(QStringLiteral(" OK !")));
}

TEST_F(RepairDocketTest, TheCommandNotAtTheStartFillsAndSavesNothing)
{
    writeLines(QStringLiteral("3137.txt"),
               {orderLine(QStringLiteral("SN7101"), DocketDate, QStringLiteral("RO77"))});
    const QStringList lines{voucherLine(QStringLiteral("V001"), QStringLiteral("SN7101"))};
    // The leading space stops the save, yet the caption counts the docket.
    docketBatch(lines, lines, QStringLiteral(" An docket"));
    EXPECT_EQ(outputFiles(), QStringList());
    // The docket was done, only not kept: the batch counts it.
    EXPECT_TRUE(caption().endsWith(QStringLiteral(" 1   Complete 14:02:11→：0 秒。→：0 秒/张。 OK !")));
}

TEST_F(RepairDocketTest, FieldsNeverChooseAFolderOutsideTheOutputFolder)
{
    writeLines(QStringLiteral("3137.txt"),
               {orderLine(QStringLiteral("SN7101"), QStringLiteral("..\\x"), QStringLiteral("../y"))});
    const QStringList lines{voucherLine(QStringLiteral("V/1"), QStringLiteral("SN7101"))};
    docketBatch(lines, lines);
    EXPECT_EQ(outputFiles(), QStringList{QStringLiteral("_x/_x-v_1-___y.xlsx")});
}

// The day folder links into an archive, and the docket there links on, by a
// relative link, to the workbook it was filed as. The second run writes that
// workbook, not the one that stands where the link's text points from the
// output folder, and every link stays a link.
TEST_F(RepairDocketTest, ARunWritesTheWorkbookADocketLinksToThroughALinkedDayFolder)
{
    writeLines(QStringLiteral("3137.txt"),
               {orderLine(QStringLiteral("SN7101"), DocketDate, QStringLiteral("RO77"))});
    const QString archive = drives() + QStringLiteral("/archive/2016/");
    ASSERT_TRUE(QDir().mkpath(archive + QStringLiteral("1001")) &&
                QDir().mkpath(archive + QStringLiteral("filed")));
    ASSERT_TRUE(QDir().mkpath(output()));
    // The day folder 20161001 under the output folder is a link into archive/2016/1001.
    ASSERT_TRUE(QFile::link(archive + QStringLiteral("1001"), output(QStringLiteral("20161001"))));
    const QString docket = QStringLiteral("20161001-v001-ro77.xlsx");
    const QStringList first{voucherLine(QStringLiteral("V001"), QStringLiteral("SN7101"))};
    docketBatch(first, first);
    ASSERT_TRUE(QFileInfo(archive + QStringLiteral("1001/") + docket).isFile());

    // The docket is filed, and the day folder links to it.
    ASSERT_TRUE(QFile::rename(archive + QStringLiteral("1001/") + docket,
                              archive + QStringLiteral("filed/v001.xlsx")));
    // The text ../filed/v001.xlsx resolves from archive/2016/1001 to archive/2016/filed. Read from
    // the output folder, the same text would reach a file that the next step fills with other
    // content.
    ASSERT_EQ(::symlink("../filed/v001.xlsx",
                        QFile::encodeName(archive + QStringLiteral("1001/") + docket).constData()),
              0);
    writeRaw(output(QStringLiteral("filed/v001.xlsx")), "another customer's workbook");
    const QStringList second =
        first + QStringList{voucherLine(QStringLiteral("V001"), QStringLiteral("SN7102"))};
    // SN7102 joins the same voucher, so the same docket name is written again.
    docketBatch(second, second);

    EXPECT_TRUE(caption().endsWith(QStringLiteral(" OK !"))) << caption().toStdString();
    // The archived workbook gains the second detail row, while the other file keeps its bytes.
    EXPECT_EQ(sheetOf(archive + QStringLiteral("filed/v001.xlsx")).cell(13, 1),
              text(QStringLiteral("RAMSN7102")));
    EXPECT_TRUE(readRaw(output(QStringLiteral("filed/v001.xlsx"))) == "another customer's workbook");
    EXPECT_EQ(QFileInfo(archive + QStringLiteral("1001/") + docket).symLinkTarget(),
              archive + QStringLiteral("filed/v001.xlsx"));
    EXPECT_TRUE(QFileInfo(output(QStringLiteral("20161001"))).isSymLink());
}

// The labelled docket of a box edited while the batch runs: filled, not saved,
// and not counted.
TEST_F(RepairDocketTest, ABoxWithoutTheCommandFillsTheLabelledDocket)
{
    // Logs each open, write, saveAs and close. z2.xlsx and z3.xlsx are registered at their
    // program-folder paths with (60,3) set to old.
    RecordingSpreadsheets app(dialogs);
    for (const QString &name : {QStringLiteral("z2.xlsx"), QStringLiteral("z3.xlsx")}) {
        app.addWorkbook(programFolder() + u'\\' + name);
        app.setCell(programFolder() + u'\\' + name, 1, 60, 3, text(QStringLiteral("old")));
    }
    writeLines(QStringLiteral("3137.txt"),
               {orderLine(QStringLiteral("SNVX45N000"), DocketDate, QStringLiteral("RO5"))});
    // 45 lines open z2.xlsx and 46 open z3.xlsx.
    for (int n : {45, 46}) {
        SCOPED_TRACE(n);
        app.clearLog();
        // Sets the state as a tick would, with the match count as the docket rows.
        selectKey(voucherLines(QStringLiteral("VX45"), n), QStringLiteral("vx45"));
        // Two above n, so row 11 reports 47 for 45 lines.
        st.totalcount = n + 2;
        // The box no longer holds the command, so excecopy reports NotWritten.
        setBox(QStringLiteral("edited"));
        EXPECT_EQ(excecopy(st, failing, app), KeyOutcome::NotWritten);
        const QStringList log = app.log();
        EXPECT_EQ(log.first(), QStringLiteral("open ") + programFolder() +
                                   (n == 45 ? QStringLiteral("\\z2.xlsx") : QStringLiteral("\\z3.xlsx")));
        // The labels and values share a cell here, and (60,3) is cleared to empty.
        for (const QString &w :
             {QStringLiteral("write 1 60,3 "), QStringLiteral("write 1 8,1 客户名称： 华东通信"),
              QStringLiteral("write 1 9,1 客户联系人及电话:张工     13800138000"),
              QStringLiteral("write 1 10,1 收货凭证号:vx45"),
              QStringLiteral("write 1 11,1 返修总台数     %1     保内台数     2     保外台数    %2")
                  .arg(n + 2)
                  .arg(n),
              QStringLiteral("write 1 13,1 RAMSNVX45N000"), QStringLiteral("write 1 9,6 ro5")})
            EXPECT_TRUE(log.contains(w)) << w.toStdString();
        // The total-amount line falls on row 59 for the 45-line template and on row 81 for 46.
        EXPECT_TRUE(log.contains(QStringLiteral("write 1 %1,1 总金额:             ").arg(n == 45 ? 59 : 81)));
        // Filled but never saved, and the workbook is closed last.
        EXPECT_FALSE(log.join(u'\n').contains(QStringLiteral("saveAs")));
        EXPECT_EQ(log.last(), QStringLiteral("close"));
    }
}

} // namespace
