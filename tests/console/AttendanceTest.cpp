/*
 * Tests attendanceCheck, which takes the loaded records of one department and reads the clock-in
 * and clock-out stamps in columns 7 and 8. It writes one classified line per record to
 * between31.txt and shows the same text in the result view. Each test builds records with record()
 * and day(), runs them through run(), and compares the file byte for byte with fileOf of the
 * expected lines. Further tests cover unreadable stamps, cells left by an earlier queryAndSplit,
 * the two-table mode set through st.comp, option1, and a write that fails.
 */
#include "console/Attendance.h"

#include "tables/TablesFixture.h"

#include <QDir>

using namespace tovaq;

namespace {

const QString Tab = QStringLiteral("\t");
// Records whose first field differs from this, such as the 其他部门 record in the first test, give no
// line.
const QString Department = QStringLiteral("系统设备制造部");
const QString ResultFile = QStringLiteral("between31.txt");

class AttendanceTest : public test::TablesTest {
protected:
    // One record of the department: name in column 3, stamps in columns 7 and 8.
    static QString record(const QString &name, const QString &clockIn, const QString &clockOut)
    {
        // Fields in order: department, number, name, three fillers, clock-in, clock-out. An empty
        // clockOut leaves the record ending in a tab.
        return QStringList{Department,          QStringLiteral("001"), name,    QStringLiteral("a"),
                           QStringLiteral("b"), QStringLiteral("c"),   clockIn, clockOut}
            .join(Tab);
    }
    static QString day(const QString &time)
    {
        // The trailing ".0" matters, because kqtest refuses a stamp without a "." (see
        // DateNumberHelpersTest).
        return QStringLiteral("2016-09-22 ") + time + QStringLiteral(".0");
    }
    static QString line(const QStringList &fields) { return fields.join(Tab); }

    // Loads the records as the whole text and types the command.
    void run(const QStringList &records)
    {
        load(records, QStringLiteral("An kqtest"));
        // Runs on the same st and dialogs that the fixture checks afterwards.
        attendanceCheck(st, dialogs);
    }
};

TEST_F(AttendanceTest, ClassifiesEachDayAndCountsTheLines)
{
    // Ten records go in. 张九 has no clock-out and the last record belongs to another department, so
    // eight lines are expected.
    run({record(QStringLiteral("张一"), day(QStringLiteral("8:40:00")), day(QStringLiteral("17:20:00"))),
         record(QStringLiteral("张二"), day(QStringLiteral("8:30:00")), day(QStringLiteral("17:30:00"))),
         record(QStringLiteral("张三"), day(QStringLiteral("8:00:00")), day(QStringLiteral("20:30:00"))),
         record(QStringLiteral("张四"), day(QStringLiteral("7:00:00")), day(QStringLiteral("17:45:00"))),
         record(QStringLiteral("张五"), day(QStringLiteral("9:00:00")), day(QStringLiteral("9:00:00"))),
         record(QStringLiteral("张六"), day(QStringLiteral("14:00:00")), day(QStringLiteral("14:00:00"))),
         record(QStringLiteral("张七"), day(QStringLiteral("8:00:00")), day(QStringLiteral("17:30:00"))),
         record(QStringLiteral("张八"), day(QStringLiteral("8:31:00")), day(QStringLiteral("18:00:00"))),
         record(QStringLiteral("张九"), day(QStringLiteral("8:00:00")), QString()),
         QStringLiteral("其他部门\t001\t李四\ta\tb\tc\t") + day(QStringLiteral("8:00:00")) + Tab +
             day(QStringLiteral("17:00:00"))});
    // Builds one expected line: name, date, weekday, labelled clock-in, clock-in status, labelled
    // clock-out, day class, and hours padded to eight characters.
    const auto row = [](const char *name, const char *in, const char *status, const char *out,
                        const char *kqclass, const char *hours) {
        return line({QString::fromUtf8(name), QStringLiteral("2016-09-22"), QStringLiteral("星期四"),
                     QStringLiteral("上班打卡：") + QString::fromUtf8(in), QString::fromUtf8(status),
                     QStringLiteral("下班打卡：") + QString::fromUtf8(out), QString::fromUtf8(kqclass),
                     QString::fromUtf8(hours)});
    };
    // Expected hours come from the stamps' hours rounded to two places, less one hour. For
    // example, 张一 gives 17.33 − 8.67 − 1 = 7.66, and 张八 gives 18 − 8.52 − 1 = 8.48. The overtime
    // row gives the time past 18:00: 20.5 − 18 = 2.5. Rows with equal stamps (张五, 张六) give −1.
    const QByteArray expected = fileOf({
        row("张一", "8:40:00", "倒退", "17:20:00", "倒退", "7.66    "),
        row("张二", "8:30:00", "正常", "17:30:00", "正常", "8       "),
        row("张三", "8:00:00", "正常", "20:30:00", "加班", "2.5     "),
        row("张四", "7:00:00", "正常", "17:45:00", "正常", "9.75    "),
        row("张五", "9:00:00", "倒退", "9:00:00", "异常", "-1      "),
        row("张六", "14:00:00", "倒退", "14:00:00", "旷工", "-1      "),
        row("张七", "8:00:00", "正常", "17:30:00", "正常", "8.5     "),
        row("张八", "8:31:00", "迟到", "18:00:00", "正常", "8.48    "),
    });
    EXPECT_EQ(readRaw(ResultFile), expected);
    // The view is converted with test::ansi so it compares against the bytes of the file.
    EXPECT_EQ(test::ansi(resultView()), expected);
    EXPECT_TRUE(st.ui.resultView.isVisible());
    EXPECT_EQ(st.ui.countBox().text(), QStringLiteral("8"));
    // hitcount matches the eight written lines, and countBox shows the same number.
    EXPECT_EQ(st.hitcount, 8);
    EXPECT_EQ(st.designrows, 9);
}

TEST_F(AttendanceTest, NoClockOutGivesAnEmptyFile)
{
    // Filling the file with an old line first shows that the run empties it even when it writes
    // nothing.
    writeAnsi(ResultFile, QStringLiteral("old line\r\n"));
    run({record(QStringLiteral("张一"), day(QStringLiteral("8:00:00")), QString())});
    EXPECT_EQ(readRaw(ResultFile), QByteArray());
    EXPECT_EQ(st.ui.countBox().text(), QStringLiteral("0"));
    // The result view keeps what the split listed.
    EXPECT_TRUE(resultView().contains(QStringLiteral("suf(0,3)***张一")));
}

TEST_F(AttendanceTest, ShiftsAcrossMidnightCountFromTheirDates)
{
    // Each line is dated by its clock-out stamp: 2016-09-23 and 2017-01-01, with those dates'
    // weekdays. Both overnight shifts give 8 − 1 = 7 hours.
    run({record(QStringLiteral("夜班"), QStringLiteral("2016-09-22 22:00:00.0"),
                QStringLiteral("2016-09-23 6:00:00.0")),
         record(QStringLiteral("跨年"), QStringLiteral("2016-12-31 22:00:00.0"),
                QStringLiteral("2017-01-01 6:00:00.0")),
         record(QStringLiteral("两天"), QStringLiteral("2016-09-22 8:00:00.0"),
                QStringLiteral("2016-09-23 20:00:00.0"))});
    EXPECT_EQ(
        readRaw(ResultFile),
        fileOf(
            {line({QStringLiteral("夜班"), QStringLiteral("2016-09-23"), QStringLiteral("星期五"),
                   QStringLiteral("上班打卡：22:00:00"), QStringLiteral("倒退"),
                   QStringLiteral("下班打卡：6:00:00"), QStringLiteral("倒退"), QStringLiteral("7       ")}),
             line({QStringLiteral("跨年"), QStringLiteral("2017-01-01"), QStringLiteral("星期日"),
                   QStringLiteral("上班打卡：22:00:00"), QStringLiteral("倒退"),
                   QStringLiteral("下班打卡：6:00:00"), QStringLiteral("倒退"), QStringLiteral("7       ")}),
             // 36 hours: still classified, as overtime past 18:00.
             line({QStringLiteral("两天"), QStringLiteral("2016-09-23"), QStringLiteral("星期五"),
                   QStringLiteral("上班打卡：8:00:00"), QStringLiteral("正常"),
                   QStringLiteral("下班打卡：20:00:00"), QStringLiteral("加班"),
                   QStringLiteral("2       ")})}));
    // All three records are listed, including the shift that spans 36 hours.
    EXPECT_EQ(st.ui.countBox().text(), QStringLiteral("3"));
}

TEST_F(AttendanceTest, UnreadableStampsAreSkippedAndReported)
{
    // The message is queued before run because attendanceCheck raises it. 乙 lacks ".0", 丙 lacks
    // the blank and 丁 has minute 75, giving three skipped records. Only the first of them, record
    // 2, is named, with its stamps shown as typed.
    dialogs.expectMessage(
        QStringLiteral("有 3 条记录的打卡时间无法识别，未列入考勤。\r\n第一条是第 2 条记录：乙，"
                       "上班打卡：2016-09-22 8:30:00，下班打卡：2016-09-22 17:30:00.0"),
        QStringLiteral("Tovaq之查询"));
    run({record(QStringLiteral("甲"), day(QStringLiteral("8:30:00")), day(QStringLiteral("17:30:00"))),
         record(QStringLiteral("乙"), QStringLiteral("2016-09-22 8:30:00"), day(QStringLiteral("17:30:00"))),
         record(QStringLiteral("丙"), day(QStringLiteral("8:30:00")), QStringLiteral("2016-09-2217:30:00.0")),
         record(QStringLiteral("丁"), day(QStringLiteral("8:30:00")), day(QStringLiteral("17:75:00")))});
    EXPECT_EQ(readRaw(ResultFile),
              fileOf({line({QStringLiteral("甲"), QStringLiteral("2016-09-22"), QStringLiteral("星期四"),
                            QStringLiteral("上班打卡：8:30:00"), QStringLiteral("正常"),
                            QStringLiteral("下班打卡：17:30:00"), QStringLiteral("正常"),
                            QStringLiteral("8       ")})}));
    EXPECT_EQ(st.ui.countBox().text(), QStringLiteral("1"));
    // Confirms the queued message was actually shown.
    EXPECT_TRUE(dialogs.allAnswered());
}

TEST_F(AttendanceTest, CellsLeftByAnEarlierQueryAreNeverClassified)
{
    // An earlier table fills columns 7 and 8 of rows 0 to 2.
    const QString stamps = Tab + day(QStringLiteral("8:00:00")) + Tab + day(QStringLiteral("17:30:00"));
    // Leaves old stamps in columns 7 and 8 of rows 0 to 2, to show that run ignores them.
    queryAndSplit({QStringLiteral("old\t1\t旧\ta\tb\tc") + stamps,
                   QStringLiteral("old\t2\t旧\ta\tb\tc") + stamps,
                   QStringLiteral("old\t3\t旧\ta\tb\tc") + stamps},
                  QStringLiteral("old"));
    // No record of the department: not even row 0 gives a line.
    run({QStringLiteral("其他\t1")});
    EXPECT_EQ(readRaw(ResultFile), QByteArray());
    EXPECT_EQ(st.ui.countBox().text(), QStringLiteral("0"));

    // A record without a clock-out field, and the spare row after it.
    queryAndSplit(
        {QStringLiteral("old\t1\t旧\ta\tb\tc") + stamps, QStringLiteral("old\t2\t旧\ta\tb\tc") + stamps},
        QStringLiteral("old"));
    // The department record has a clock-in but no clock-out. Row 1 below it still holds the old
    // stamps, yet no line is written.
    run({Department + QStringLiteral("\t1\t新\ta\tb\tc\t") + day(QStringLiteral("8:00:00"))});
    EXPECT_EQ(readRaw(ResultFile), QByteArray());
    EXPECT_EQ(st.ui.countBox().text(), QStringLiteral("0"));
}

TEST_F(AttendanceTest, TwoTableModeClassifiesTheRecordsItSelected)
{
    queryAndSplit(
        {record(QStringLiteral("旧"), day(QStringLiteral("8:00:00")), day(QStringLiteral("17:30:00")))},
        Department);
    // With st.comp set, the line comes from the new record (9:00 to 18:00, 8 hours), not from the
    // one the split selected.
    st.comp = true;
    run({record(QStringLiteral("新"), day(QStringLiteral("9:00:00")), day(QStringLiteral("18:00:00")))});
    EXPECT_EQ(readRaw(ResultFile),
              fileOf({line({QStringLiteral("新"), QStringLiteral("2016-09-22"), QStringLiteral("星期四"),
                            QStringLiteral("上班打卡：9:00:00"), QStringLiteral("迟到"),
                            QStringLiteral("下班打卡：18:00:00"), QStringLiteral("迟到"),
                            QStringLiteral("8       ")})}));
}

TEST_F(AttendanceTest, SelectedSearchOptionClassifiesNothing)
{
    queryAndSplit(
        {record(QStringLiteral("旧"), day(QStringLiteral("8:00:00")), day(QStringLiteral("17:30:00")))},
        Department);
    // With option1 set, neither record gives a line.
    st.ui.option1.setValue(true);
    run({record(QStringLiteral("新"), day(QStringLiteral("9:00:00")), day(QStringLiteral("18:00:00")))});
    EXPECT_EQ(readRaw(ResultFile), QByteArray());
    EXPECT_EQ(st.ui.countBox().text(), QStringLiteral("0"));
}

TEST_F(AttendanceTest, FailedWriteIsReported)
{
    // A folder made at the result file's path makes the write fail, and the message names that
    // path.
    QDir().mkpath(home(ResultFile));
    dialogs.expectMessage(QStringLiteral("无法写入文件：") + home(ResultFile) +
                              QStringLiteral("（目标是一个文件夹）"),
                          QStringLiteral("Tovaq"));
    run({record(QStringLiteral("甲"), day(QStringLiteral("8:30:00")), day(QStringLiteral("17:30:00")))});
    EXPECT_TRUE(dialogs.allAnswered());
    // Nothing reaches the result view when the write fails.
    EXPECT_FALSE(resultView().contains(QStringLiteral("上班打卡")));
}

} // namespace
