#pragma once

#include <QString>

#include <optional>

// The date routines of the attendance check. Its number texts (wct, wcnum)
// are the program's number helpers (platform/Numbers.h).
namespace tovaq {

// One attendance stamp, "YYYY-MM-DD h:mm:ss.f" (or hh:mm:ss), as kqtest read it.
struct KqStamp {
    double hours = 0; // whole hours plus the minutes in hundredths, rounded by wct
    QString kqdate;   // the date part, e.g. 2016-09-22
    QString kqclock;  // the time part, e.g. 8:30:15
    double kqyear = 0, kqmonth = 0, kqday = 0;
    QString kqweek; // the weekday name of kqdate, e.g. 星期四
};

// Reads a stamp into decimal hours. Seconds and the fraction are ignored, so
// 8:31 gives 8.52. nullopt when the stamp lacks the blank after the date or the
// "." after the time, or its date or time is not one.
std::optional<KqStamp> kqtest(const QString &kqtime);

// Signed number of days from date 1 (sa-sb-sc) to date 2 (sd-se-sf), on the
// Gregorian calendar. A day past its month's length counts as the month's last
// day, and day 0 (or less) as the last day of the month before; a month outside
// 1 to 12 carries into the year.
double steaddaf(double sa, double sb, double sc, double sd, double se, double sf);

// The greatest common divisor of two positive whole numbers; 0 for anything else.
double fenzyfenm(double fenzy, double fenmy);
// The absolute difference of two numbers.
double fenmax(double fenzm, double fenmm);
// fenm modulo fenz, in 0 to fenz - 1 for a positive whole fenz, negative fenm too.
double fenmod(double fenz, double fenm);

} // namespace tovaq
