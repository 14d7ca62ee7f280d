/*
 * Date arithmetic and stamp reading for the attendance check. kqtest splits a stamp at its first
 * blank and first ".", checks the date and the time of day, and picks the weekday. The weekday
 * comes from steaddaf's day count from 2016-09-22, reduced by fenmod. steaddaf turns each date
 * into a count of days from year 1 through dayNumber and subtracts. whole() floors and bounds
 * every input first, and the leap-year test rests on fenzyfenm's greatest common divisor.
 */
#include "console/DateNumberHelpers.h"

#include "platform/Numbers.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numeric>

namespace tovaq {

namespace {

// Whole numbers beyond this are no calendar values; they are held here so a
// conversion to an integer stays defined.
constexpr double WholeBound = 1e12;

std::int64_t whole(double v)
{
    // NaN becomes 0, and the clamp comes before the cast so the cast stays defined; whole(-2.5) is
    // -3.
    if (std::isnan(v))
        return 0;
    return static_cast<std::int64_t>(std::floor(std::clamp(v, -WholeBound, WholeBound)));
}

std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    // Rounds toward minus infinity, where C++ truncates: floorDiv(-1, 12) is 0 - 1 = -1.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

bool isLeapYear(std::int64_t year)
{
    const double y = static_cast<double>(year);
    // gcd(4, y) == 4 means 4 divides y. 1900 fails on 100 and 2000 passes on 400. A year of 0 or
    // less gives gcd 0 and so is never leap.
    return fenzyfenm(4, y) == 4 && (fenzyfenm(100, y) != 100 || fenzyfenm(400, y) == 400);
}

std::int64_t monthLength(std::int64_t year, std::int64_t month)
{
    static constexpr std::array<std::int64_t, 12> lengths = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // month must already be in 1 to 12, which dayNumber ensures before calling.
    return month == 2 && isLeapYear(year) ? 29 : lengths[static_cast<size_t>(month - 1)];
}

// Days from the start of year 1 to the date, with the day held to 0 .. the
// month's length: day 0 is the last day of the month before.
std::int64_t dayNumber(std::int64_t year, std::int64_t month, std::int64_t day)
{
    static constexpr std::array<std::int64_t, 12> before = {0,   31,  59,  90,  120, 151,
                                                            181, 212, 243, 273, 304, 334};
    // Month 13 of 2023 becomes month 1 of 2024, and month 0 becomes month 12 of the year before.
    year += floorDiv(month - 1, 12);
    month -= 12 * floorDiv(month - 1, 12);
    const std::int64_t y = year - 1;
    // The leap days of the whole years before `year`.
    const std::int64_t leapDays = floorDiv(y, 4) - floorDiv(y, 100) + floorDiv(y, 400);
    // 2016-09-22 gives 365*2015 + 488 + 243 + 1 + 22 = 736229.
    return 365 * y + leapDays + before[static_cast<size_t>(month - 1)] + (month > 2 && isLeapYear(year)) +
           std::clamp<std::int64_t>(day, 0, monthLength(year, month));
}

// Weekday names by the remainder of the days counted from 2016-09-22, a Thursday.
const std::array<QString, 7> &weekdayNames()
{
    // Index 0 is Thursday because the reference date has remainder 0; 2016-09-25, three days
    // later, gives 星期日.
    static const std::array<QString, 7> names = {QStringLiteral("星期四"), QStringLiteral("星期五"),
                                                 QStringLiteral("星期六"), QStringLiteral("星期日"),
                                                 QStringLiteral("星期一"), QStringLiteral("星期二"),
                                                 QStringLiteral("星期三")};
    return names;
}

// The date's year, month and day stand in characters 1-4, 6-7 and 9-10.
bool readDate(KqStamp &stamp)
{
    // The unescaped "." matches any separator, so "2016/09/22" reads as well.
    static const QRegularExpression date(QStringLiteral("^(\\d{4}).(\\d\\d).(\\d\\d)"));
    const QRegularExpressionMatch m = date.match(stamp.kqdate);
    if (!m.hasMatch())
        return false;
    stamp.kqyear = m.captured(1).toInt();
    stamp.kqmonth = m.captured(2).toInt();
    stamp.kqday = m.captured(3).toInt();
    // Day 31 is accepted for any month; dayNumber later holds a day such as 02-31 to the month's
    // last day.
    return stamp.kqyear >= 1 && stamp.kqmonth >= 1 && stamp.kqmonth <= 12 && stamp.kqday >= 1 &&
           stamp.kqday <= 31;
}

// Whole hours plus the minutes in hundredths; nullopt for no time of day.
std::optional<double> readClock(const QString &clock)
{
    static const QRegularExpression time(QStringLiteral("^(\\d{1,2}):(\\d\\d):(\\d\\d)$"));
    const QRegularExpressionMatch m = time.match(clock);
    if (!m.hasMatch())
        return std::nullopt;
    const int hours = m.captured(1).toInt(), minutes = m.captured(2).toInt(), seconds = m.captured(3).toInt();
    if (hours > 23 || minutes > 59 || seconds > 59)
        return std::nullopt;
    // Seconds only have to be in range. 8:31 gives 8 + 31/60 = 8.5167, rounded by wct to 8.52.
    return hours + toDouble(wct(minutes / 60.0)).value_or(0);
}

} // namespace

std::optional<KqStamp> kqtest(const QString &kqtime)
{
    const qsizetype blank = kqtime.indexOf(u' ');
    const qsizetype dot = kqtime.indexOf(u'.');
    // The "." must follow the blank, so a date written "2016.09.22" puts its dot before the blank
    // and is refused.
    if (blank < 0 || dot < blank)
        return std::nullopt;
    KqStamp stamp;
    stamp.kqdate = kqtime.left(blank);
    stamp.kqclock = kqtime.mid(blank + 1, dot - blank - 1);
    if (!readDate(stamp))
        return std::nullopt;
    const std::optional<double> hours = readClock(stamp.kqclock);
    if (!hours)
        return std::nullopt;
    stamp.hours = *hours;
    // Dates before the reference give a negative count; fenmod still maps it into 0 to 6.
    const double days = steaddaf(2016, 9, 22, stamp.kqyear, stamp.kqmonth, stamp.kqday);
    stamp.kqweek = weekdayNames()[static_cast<size_t>(fenmod(7, days))];
    return stamp;
}

double steaddaf(double sa, double sb, double sc, double sd, double se, double sf)
{
    // Date 2 minus date 1, so a later second date gives a positive count.
    return static_cast<double>(dayNumber(whole(sd), whole(se), whole(sf)) -
                               dayNumber(whole(sa), whole(sb), whole(sc)));
}

double fenzyfenm(double fenzy, double fenmy)
{
    // Whole numbers from 1 to WholeBound only; anything else makes the result 0.
    const auto positiveWhole = [](double v) { return v >= 1 && v <= WholeBound && std::floor(v) == v; };
    if (!positiveWhole(fenzy) || !positiveWhole(fenmy))
        return 0;
    return static_cast<double>(std::gcd(static_cast<std::int64_t>(fenzy), static_cast<std::int64_t>(fenmy)));
}

double fenmax(double fenzm, double fenmm) { return fenzm > fenmm ? fenzm - fenmm : fenmm - fenzm; }

// Floors rather than truncates: fenmod(7, -1) = -1 + 7 = 6, so 2016-09-21 names 星期三.
double fenmod(double fenz, double fenm) { return fenm - std::floor(fenm / fenz) * fenz; }

} // namespace tovaq
