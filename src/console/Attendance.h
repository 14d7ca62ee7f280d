#pragma once

namespace tovaq {

class Dialogs;
struct ProgramState;

// "An kqtest": selects the records of the department 系统设备制造部 from the
// whole-text view, splits them and classifies each record's clock-in and
// clock-out stamps (columns 7 and 8, the name in column 3) into one line of
// between31.txt: name, date, weekday, clock-in, punctuality, clock-out, class
// and hours. The file is shown in the result view and its line count in the
// count box. Records whose stamps cannot be read are left out and reported in
// one closing message.
void attendanceCheck(ProgramState &st, Dialogs &dialogs);

} // namespace tovaq
