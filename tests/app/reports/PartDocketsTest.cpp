/*
 * Drives the part-docket batches end to end. Each test writes the source text files into the
 * program folder, loads the same lines into the view, enters the command, answers its notice and
 * ticks the batch timer. It then checks the caption, the files under the output folder and the
 * cells of each saved docket. "An bendocket" runs on timer 6 over 3138.txt and takes repair-order
 * columns from 3137.txt by serial; "An dandocket" runs on timer 10 over 3160.txt. Where python3
 * has openpyxl, a second reader checks the saved cells, so the results do not rest only on the
 * project's own workbook reader.
 */
#include "DocketFixture.h"

using namespace tovaq;

namespace {

// Record builders with fixed values, so each test varies only the serial, shipping way or unit
// columns it checks.
class PartDocketsTest : public test::DocketTest {
protected:
    // A line of 3138.txt for an own-made part; columns 35 and 37 too, which
    // only a 3137.txt line may give the docket.
    static QString partLine(const QString &serial, const QString &way = QStringLiteral("交物流"))
    {
        // Column 37 is the last key, so line() pads every record to 37 columns with "-". own35 and
        // own37 let a test see that these columns of the part's own line never reach the docket.
        return line({{2, QStringLiteral("自制品")},
                     {3, QStringLiteral("华东通信")},
                     {4, QStringLiteral("0755-88990011/13800138000")},
                     {5, QStringLiteral("张工")},
                     {9, QStringLiteral("上海")},
                     {10, QStringLiteral("00123")},
                     {14, QStringLiteral("xk-2100")},
                     {15, serial},
                     {16, QStringLiteral("更换电源")},
                     {18, QStringLiteral("20160922 10:30")},
                     {19, QStringLiteral("王五")},
                     {20, way},
                     {22, QStringLiteral("2016.09.22")},
                     {28, QStringLiteral("合格")},
                     {32, QStringLiteral("备注")},
                     {35, QStringLiteral("own35")},
                     {37, QStringLiteral("own37")}});
    }
    // Matched by the serial in column 15. Column 23 starts the saved folder and file name, so
    // 2016.10.08 gives 20161008. With full false the line ends at column 23, so it has no columns
    // 35 and 37 and the docket's repair-order cells stay empty.
    static QString orderLine(const QString &serial, bool full = true)
    {
        std::map<int, QString> c{{15, serial}, {23, QStringLiteral("2016.10.08")}};
        if (full) {
            c[35] = QStringLiteral("rma-1");
            c[37] = QStringLiteral("fw 1.2");
        }
        return line(c);
    }
    // A single-line docket unit of 3160.txt, grouped by the date in column 15.
    static QString unitLine(const QString &serial, const QString &handling, const QString &part,
                            const QString &spare = QString())
    {
        // Column 33 is always the last key, so every unit line has 33 columns even when spare is
        // empty. Column 16 is the serial, and columns 31 to 33 carry handling, part and spare.
        return line({{2, QStringLiteral("自制品")},
                     {4, QStringLiteral("华东通信")},
                     {5, QStringLiteral("张工")},
                     {6, QStringLiteral("D-101")},
                     {11, QStringLiteral("xk-2100")},
                     {15, QStringLiteral("2016.09.14")},
                     {16, serial},
                     {30, QStringLiteral("不开机")},
                     {31, handling},
                     {32, part},
                     {33, spare}});
    }
    // Only starts the batch; the caller ticks timer 6 afterwards. The file and the view get the
    // same lines, so the view's records agree with 3138.txt.
    void bendocket(const QStringList &lines, const QString &box = QStringLiteral("An bendocket"))
    {
        writeLines(QStringLiteral("3138.txt"), lines);
        load(lines);
        batchCommand(box, excelNotice(QStringLiteral("3138.txt")));
    }
    // The exact text the dialog expectation must match, with the program folder placed between its
    // two sentences.
    static QString excelNotice(const QString &file)
    {
        return QStringLiteral(
                   "欢迎使用excel自动化报表，首先请确认是否已经打开源数据报表.txt文件，并将其更名为%1，"
                   "并保存在此安装目录下")
                   .arg(file) +
               programFolder() +
               QStringLiteral("在此目录下，还应有包含RAM返修单号的，更名为3137.txt的辅助数据表文件。");
    }
};

TEST_F(PartDocketsTest, TheOwnMadePartDocket)
{
    // SN8001 has a full 3137.txt line and ships by 交物流. SN8002 has a short line and a way with a
    // trailing space, so the two dockets take both paths.
    writeLines(QStringLiteral("3137.txt"),
               {orderLine(QStringLiteral("SN8001")), orderLine(QStringLiteral("SN8002"), false)});
    bendocket(
        {partLine(QStringLiteral("SN8001")), partLine(QStringLiteral("SN8002"), QStringLiteral("交包发 "))});
    runBatch(6);
    // Both keys are done before the timer stops, so the caption counts 2.
    EXPECT_TRUE(caption().endsWith(QStringLiteral(" 2   Complete 14:02:11→：0 秒。→：0 秒/张。 OK !")));
    // Name parts: the 3137.txt date as 20161008, the contact, the serial lower-cased, and the
    // shipping way as given, trailing space included.
    const QString first = QStringLiteral("20161008/20161008-张工-sn8001-交物流.xlsx");
    const QString second = QStringLiteral("20161008/20161008-张工-sn8002-交包发 .xlsx");
    EXPECT_EQ(outputFiles(), (QStringList{first, second}));

    Worksheet &s = sheetOf(output(first));
    // The fixture stamped each template's name here, so this docket was filled from z8.xlsx.
    EXPECT_EQ(s.cell(3, 12), text(QStringLiteral("z8.xlsx")));
    EXPECT_EQ(s.cell(2, 5), text(QStringLiteral("*SN8001*")));
    EXPECT_EQ(s.cell(9, 6), text(QStringLiteral("SN8001")));
    EXPECT_EQ(s.cell(4, 2), text(QStringLiteral("XK-2100")));
    EXPECT_EQ(s.cell(5, 2), text(QStringLiteral("张工")));
    EXPECT_EQ(s.cell(5, 4), text(QStringLiteral("华东通信")));
    EXPECT_EQ(s.cell(5, 6), number(13800138000)); // telecall: the number after "/"
    // 交物流 shows as W/0. The receipt date appears as 2016-09-22 at (6,6), while (24,6) keeps the
    // dotted form.
    EXPECT_EQ(s.cell(6, 4), text(QStringLiteral("W/0")));
    EXPECT_EQ(s.cell(6, 6), text(QStringLiteral("2016-09-22")));
    EXPECT_EQ(s.cell(8, 2), text(QStringLiteral("00123"))); // a text that looks like a number keeps its zeros
    // These upper-cased values come from columns 37 and 35 of the 3137.txt line, not from own37
    // and own35 of the part's line.
    EXPECT_EQ(s.cell(11, 2), text(QStringLiteral("FW 1.2")));
    EXPECT_EQ(s.cell(12, 2), text(QStringLiteral("RMA-1")));
    EXPECT_EQ(s.cell(13, 2), text(QStringLiteral("更换电源")));
    EXPECT_EQ(s.cell(24, 6), text(QStringLiteral("2016.09.22")));
    EXPECT_EQ(s.cell(23, 2), text(QStringLiteral("备注")));
    EXPECT_EQ(s.cell(4, 1), text(QStringLiteral("型号："))); // the template's label stays

    // A short 3137.txt line gives no repair-order data, even where the part's
    // own line had those columns; "交包发 " is no shipping way.
    Worksheet &t = sheetOf(output(second));
    EXPECT_TRUE(t.cell(11, 2).isEmpty());
    EXPECT_TRUE(t.cell(12, 2).isEmpty());
    EXPECT_TRUE(t.cell(6, 4).isEmpty());

    // Without the module the rest is skipped, not failed; the checks above have already run.
    if (!haveOpenpyxl())
        GTEST_SKIP() << "python3-openpyxl is not installed";
    // Rows 5 to 6, columns 1 to 6: the template's labels alternate with the filled values, and the
    // phone reads back as a number.
    EXPECT_EQ(openpyxlCells(output(first), 5, 6, 6),
              QStringLiteral(R"([["联系人：", "张工", "客户：", "华东通信", "电话：", 13800138000], )"
                             R"(["经手人：", "王五", "发货方式：", "W/0", "收货日期：", "2016-09-22"]])"));
}

TEST_F(PartDocketsTest, ASerialMissingFrom3137StopsTheBatch)
{
    // SN9999 has no 3137.txt line, and it comes between two serials that do.
    writeLines(QStringLiteral("3137.txt"),
               {orderLine(QStringLiteral("SN8001")), orderLine(QStringLiteral("SN8002"))});
    bendocket({partLine(QStringLiteral("SN8001")), partLine(QStringLiteral("SN9999")),
               partLine(QStringLiteral("SN8002"))});
    // This tick saves SN8001. The message is expected during the next tick, which reaches SN9999
    // and ends the batch before SN8002.
    tick(6);
    dialogs.expectMessage(QStringLiteral("3137文件中没有此序列号 :sn9999."), QStringLiteral("Tovaq之查询"));
    tick(6);
    EXPECT_FALSE(timerOn(6));
    EXPECT_TRUE(caption().endsWith(QStringLiteral(" 1   Complete 14:02:11→：0 秒。→：0 秒/张。 ERROR !")))
        << caption().toStdString();
    // The cursor is reset to -1, while the item count keeps the one docket done.
    EXPECT_EQ(st.batchcursor, -1);
    EXPECT_EQ(st.batchitem, 1);
    EXPECT_TRUE(st.baobiaojc);
    EXPECT_EQ(outputFiles(), QStringList{QStringLiteral("20161008/20161008-张工-sn8001-交物流.xlsx")});
}

TEST_F(PartDocketsTest, TheSingleLineDocketMarksTheWarranty)
{
    // Three units of one box. The first names a part, the second has only a spare, and the third
    // has handling but no part.
    const QStringList lines{
        unitLine(QStringLiteral("SN160914A1"), QStringLiteral("换电源"), QStringLiteral("电源芯片")),
        unitLine(QStringLiteral("SN160913A2"), QString(), QString(), QStringLiteral("换网口")),
        unitLine(QStringLiteral("SN160908A3"), QStringLiteral("换光模块"), QString())};
    writeLines(QStringLiteral("3160.txt"), lines);
    load(lines);
    batchCommand(QStringLiteral("An dandocket"), excelNotice(QStringLiteral("3160.txt")));
    // Only one file is made, named from the date in column 15, column 6 and the first serial, all
    // lower-cased.
    runBatch(10);
    EXPECT_TRUE(caption().endsWith(QStringLiteral(" OK !")));
    const QString path = output(QStringLiteral("20160914/20160914-d-101-sn160914a1.xlsx"));
    EXPECT_EQ(outputFiles(), QStringList{QStringLiteral("20160914/20160914-d-101-sn160914a1.xlsx")});
    Worksheet &s = sheetOf(path);
    EXPECT_EQ(s.cell(3, 12), text(QStringLiteral("z80.xlsx")));
    EXPECT_EQ(s.cell(7, 2), text(QStringLiteral("d-101")));
    EXPECT_EQ(s.cell(8, 2), text(QStringLiteral("华东通信     张工")));
    EXPECT_EQ(s.cell(9, 2), text(QStringLiteral("2016.09.14")));
    // Totals are 3 units, 1 in (10,5) and 2 in (10,7).
    EXPECT_EQ(s.cell(10, 2), number(3));
    EXPECT_EQ(s.cell(10, 5), number(1));
    EXPECT_EQ(s.cell(10, 7), number(2));
    EXPECT_EQ(s.cell(12, 3), text(QStringLiteral("SN160914A1")));
    // The serial whose digits 160914 match the date 2016.09.14 is marked 质保期内. The others show two
    // of their digits, 13 and 08.
    EXPECT_EQ(s.cell(12, 4), text(QStringLiteral("质保期内")));
    EXPECT_EQ(s.cell(13, 4), text(QStringLiteral("13")));
    EXPECT_EQ(s.cell(14, 4), text(QStringLiteral("08")));
    // Only the first unit, which names 电源芯片, gets 器件问题 and a 1 in column 8. The others show the
    // fault 不开机, and the second shows its spare 换网口 as handling.
    EXPECT_EQ(s.cell(12, 5), text(QStringLiteral("器件问题")));
    EXPECT_EQ(s.cell(12, 6), text(QStringLiteral("换电源")));
    EXPECT_EQ(s.cell(12, 8), text(QStringLiteral("1")));
    EXPECT_EQ(s.cell(13, 5), text(QStringLiteral("不开机")));
    EXPECT_EQ(s.cell(13, 6), text(QStringLiteral("换网口")));
    EXPECT_TRUE(s.cell(13, 8).isEmpty());
    EXPECT_TRUE(s.cell(14, 8).isEmpty());
    EXPECT_TRUE(s.cell(15, 2).isEmpty());

    if (!haveOpenpyxl())
        GTEST_SKIP() << "python3-openpyxl is not installed";
    // openpyxl reads column 8 as the text "1" and keeps "08" as text with its zero.
    EXPECT_EQ(openpyxlCells(path, 12, 14, 8),
              QStringLiteral(
                  R"([[null, "XK-2100", "SN160914A1", "质保期内", "器件问题", "换电源", "电源芯片", "1"], )"
                  R"([null, "XK-2100", "SN160913A2", "13", "不开机", "换网口", null, null], )"
                  R"([null, "XK-2100", "SN160908A3", "08", "不开机", "换光模块", null, null]])"));
}

TEST_F(PartDocketsTest, AMissingTemplateOrRepairOrderFileEndsTheBatch)
{
    // Two failures in turn: the template is removed, then 3137.txt is never written.
    const QStringList units{unitLine(QStringLiteral("SN160914A1"), QStringLiteral("换电源"), QString())};
    writeLines(QStringLiteral("3160.txt"), units);
    load(units);
    // The bytes are kept and written back, because TearDown compares every template with what
    // SetUp saved.
    const QByteArray kept = readRaw(QStringLiteral("z80.xlsx"));
    QFile::remove(home(QStringLiteral("z80.xlsx")));
    batchCommand(QStringLiteral("An dandocket"), excelNotice(QStringLiteral("3160.txt")));
    // This message is expected during the next tick, which cannot open the template and ends the
    // batch with 0 dockets.
    dialogs.expectMessage(QStringLiteral("无法打开工作簿 ") + home(QStringLiteral("z80.xlsx")) +
                              QStringLiteral("：文件不存在。"),
                          QStringLiteral("Tovaq之查询"));
    tick(10);
    EXPECT_FALSE(timerOn(10));
    EXPECT_TRUE(caption().endsWith(QStringLiteral(" 0   Complete 14:02:11→：0 秒。→：0 秒/张。 ERROR !")));
    writeRaw(QStringLiteral("z80.xlsx"), kept);

    // 3137.txt missing: the look-up says so once, and the batch ends.
    bendocket({partLine(QStringLiteral("SN8001")), partLine(QStringLiteral("SN8002"))});
    // With 3137.txt absent, the look-up reports once and a single tick ends the batch, so no file
    // is saved for either key.
    dialogs.expectMessage(QStringLiteral("打开文件失败！"), QStringLiteral("Tovaq之查询"));
    tick(6);
    EXPECT_FALSE(timerOn(6));
    EXPECT_TRUE(caption().endsWith(QStringLiteral(" ERROR !")));
    EXPECT_EQ(outputFiles(), QStringList());
}

TEST_F(PartDocketsTest, NotAtTheStartOfTheBoxNothingIsSaved)
{
    writeLines(QStringLiteral("3137.txt"), {orderLine(QStringLiteral("SN8001"))});
    // A leading space puts the command off the start of the box: the batch still ends OK, but
    // nothing is saved.
    bendocket({partLine(QStringLiteral("SN8001"))}, QStringLiteral(" An bendocket"));
    runBatch(6);
    EXPECT_TRUE(caption().endsWith(QStringLiteral(" OK !")));
    EXPECT_EQ(outputFiles(), QStringList());
}

} // namespace
