#pragma once

#include <QString>

namespace tovaq {

struct ProgramState;

// For a run that no command prepared: runstart becomes now when unset, and an
// empty forexel is built as the console builds it, from the caption and the time.
void startRunWhenUnset(ProgramState &st);

// Progress and end captions of the repair runs, each beginning with forexel.
class RunCaptions {
public:
    explicit RunCaptions(ProgramState &st) : m_st(st) {}

    // After each workbook: forexel, the workbooks done, the time and the
    // seconds per workbook, shown at once.
    void progress(int filesDone);
    // After the last workbook: the time, the elapsed seconds, the seconds per
    // workbook, and " OK !" or " ERROR !".
    void complete(int filesDone, bool ok);
    // The end of the file sorting: forexel, "   Complete", the time, " OK !".
    void sorted();

private:
    double elapsedSeconds();
    static double rate(double elapsed, int filesDone);

    ProgramState &m_st;
};

} // namespace tovaq
