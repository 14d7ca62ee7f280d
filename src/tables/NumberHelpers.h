#pragma once

#include <QString>

#include <optional>

namespace tovaq {

class Dialogs;
class PageTable;
struct ProgramState;

// Text-to-number helpers shared by the table operations, the console, the
// report runs and the repair-sheet runs.

// A time text H:MM:SS (or a date-time text ending in one) to seconds since
// midnight. A text without two colons, or with the first colon at its start,
// gives 0.
double sntime(const QString &ntime);

// A text to its number, 0 for the empty text; nullopt when the text is no
// number, for the caller to handle.
std::optional<double> ccnn(const QString &ddmm);

// The numeric sort key of a cell: a base-10 key of its character codes when it
// (or its first three characters) reads as a number, else a base-2 key over a
// range of its characters; 0 when it has no key. A key beyond the range of a
// double is the largest double of its sign.
double sunnum(QStringView moon);
// The same with the code page's table given, for keys computed side by side.
double sunnum(QStringView moon, const PageTable &codes);

// A date text with "-" separators, or "error" (with a message naming st.dsxrow)
// when the text is shorter than 8 characters. A date of 8 or more characters
// without separators is rewritten in place as yyyy-mm-d...
QString dsx(ProgramState &st, Dialogs &dialogs, QString &da);

// The smaller of two numbers; a tie gives minpb.
double min2to1(double minpa, double minpb);

} // namespace tovaq
