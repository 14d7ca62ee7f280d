#include "console/Attendance.h"

#include "console/DateNumberHelpers.h"
#include "platform/Dialogs.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/TextFiles.h"
#include "state/ProgramState.h"
#include "tables/RecordCells.h"
#include "tables/RecordQuery.h"
#include "tables/ResultFiles.h"
#include "tables/Split.h"

#include <QStringList>

#include <optional>

namespace tovaq {

namespace {

const QString ResultName = QStringLiteral("between31.txt");
const QString Department = QStringLiteral("系统设备制造部");
const QString Normal = QStringLiteral("正常");
const QString Late = QStringLiteral("迟到");
const QString EarlyLeave = QStringLiteral("早退");
const QString LateAndEarly = QStringLiteral("倒退");
const QString Absent = QStringLiteral("旷工");
const QString Irregular = QStringLiteral("异常");
const QString Overtime = QStringLiteral("加班");
// The hours text of stamps in the same minute.
const QString SameMinute = QStringLiteral("-1      ");

constexpr qsizetype NameColumn = 3, ClockInColumn = 7, ClockOutColumn = 8;

struct Classified {
    QString kqclass;
    QString kqhours;
};

// x rounded to at most two decimals, filled with blanks to 8 characters.
QString hoursText(double x) { return wcnum(toDouble(wct(x)).value_or(0)); }

QString punctuality(double kqin, double kqout)
{
    QString kqstatus = kqin > 8.5 ? Late : Normal;
    if (kqout < 17.5)
        kqstatus = kqstatus == Late ? LateAndEarly : EarlyLeave;
    return kqstatus;
}

Classified classify(const QString &kqstatus, double kqin, double kqout, double gapvalue)
{
    if (gapvalue > 9 && gapvalue <= 9.6)
        return {Normal, hoursText(gapvalue - 1)};
    if (gapvalue <= 9) {
        Classified c{gapvalue < 4.5 ? Absent : kqstatus, hoursText(gapvalue - 1)};
        if (c.kqhours == SameMinute && kqin < 13 && kqout < 11.5)
            c.kqclass = Irregular;
        return c;
    }
    if (kqout > 18)
        return {Overtime, hoursText(kqout - 18)};
    return {Normal, hoursText(gapvalue - 1)};
}

// The attendance line of one person's stamps; nullopt when a stamp cannot be read.
std::optional<QString> attendanceLine(const QString &name, const QString &clockIn, const QString &clockOut)
{
    const std::optional<KqStamp> in = kqtest(clockIn);
    const std::optional<KqStamp> out = kqtest(clockOut);
    if (!in || !out)
        return std::nullopt;
    const QString kqstatus = punctuality(in->hours, out->hours);
    // A night shift ends on the day after it began, so the dates count too.
    const double days = steaddaf(in->kqyear, in->kqmonth, in->kqday, out->kqyear, out->kqmonth, out->kqday);
    const double gapvalue = 24 * days + out->hours - in->hours;
    const Classified c = classify(kqstatus, in->hours, out->hours, gapvalue);
    return QStringList{name,        out->kqdate,
                       out->kqweek, QStringLiteral("上班打卡：") + in->kqclock,
                       kqstatus,    QStringLiteral("下班打卡：") + out->kqclock,
                       c.kqclass,   c.kqhours}
        .join(u'\t');
}

// The records whose stamps could not be read: how many, and the first one.
struct Unreadable {
    int count = 0;
    qsizetype row = 0;
    QString name, clockIn, clockOut;

    void add(qsizetype r, const QString &n, const QString &in, const QString &out)
    {
        if (count++ == 0) {
            row = r;
            name = n;
            clockIn = in;
            clockOut = out;
        }
    }
    QString message() const
    {
        return QStringLiteral("有 %1 条记录的打卡时间无法识别，未列入考勤。\r\n第一条是第 %2 条记录：%3，"
                              "上班打卡：%4，下班打卡：%5")
            .arg(count)
            .arg(row + 1)
            .arg(name, clockIn, clockOut);
    }
};

} // namespace

void attendanceCheck(ProgramState &st, Dialogs &dialogs)
{
    // Only the records this query selected are classified; the rows past them
    // (the spare record, or all of them when it found none) hold older cells.
    const double records = query1(st, dialogs, Department);
    st.designrows = roundHalfEven(records);
    devision1(st, dialogs);
    // A column past a record's own fields still holds what an older split left;
    // these cells read it as empty.
    const RecordCells cells(st);

    st.hitcount = 0;
    QStringList lines;
    Unreadable unreadable;
    const auto rows = static_cast<qsizetype>(records);
    for (qsizetype r = 0; r < rows; ++r) {
        st.rowcursor = static_cast<double>(r);
        const QString clockIn = cells.cell(r, ClockInColumn), clockOut = cells.cell(r, ClockOutColumn);
        if (clockIn.isEmpty() || clockOut.isEmpty())
            continue;
        const QString name = cells.cell(r, NameColumn);
        const std::optional<QString> line = attendanceLine(name, clockIn, clockOut);
        if (!line) {
            unreadable.add(r, name, clockIn, clockOut);
            continue;
        }
        lines.append(*line);
        st.hitcount += 1;
    }
    st.rowcursor = static_cast<double>(rows);

    if (reportFailure(dialogs, writeAndShow(ResultName, lines, st.ui.resultView)))
        return;
    st.ui.countBox().setText(numberText(st.hitcount));
    if (unreadable.count > 0)
        dialogs.message(unreadable.message(), OkOnly, QStringLiteral("Tovaq之查询"));
}

} // namespace tovaq
