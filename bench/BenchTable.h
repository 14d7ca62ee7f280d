#pragma once

#include "platform/Dialogs.h"
#include "platform/Memory.h"
#include "state/ProgramState.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QString>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace tovaq::bench {

// The benchmark table: the GBK file named by $TOVAQ_BENCH_TABLE, generated
// there first (300 000 distinct records of 20 fields) when it does not exist.
// Decoded once; every benchmark loads it as the whole-text view's text.
const QString &table();
// The first `records` records of the table (all of them at GeneratedRecords
// or more), decoded, and as a file of their own for the command-line tools.
const QString &table(int records);
QString tableFile(int records);

// A text as long as the listing of a split of the whole table (200 million
// characters): the table's records again and again, cut at a line's end.
// Made once.
const QString &bigListing();

// The records of the generated table number 300 000; field 1 is a serial
// "SN00000000", field 3 a number with about 50 000 distinct values, field 20
// "mk000" to "mk999".
inline constexpr int GeneratedRecords = 300000;

// Dialogs that answer every prompt with its first choice, without showing it.
class QuietDialogs : public Dialogs {
public:
    int message(const QString &, int style, const QString &) override
    {
        return (style & 0x0F) == YesNo || (style & 0x0F) == YesNoCancel ? AnswerYes : AnswerOk;
    }
    QString input(const QString &, const QString &, const QString &d) override { return d; }
    QString openFile(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFile(const QString &, const QString &, const QString &) override { return {}; }
};

// A program state with the table (its first `records` records) loaded and
// q in the query box.
void loadTable(ProgramState &st, const QString &q, int records = GeneratedRecords);

// The two queries of the table benchmarks: $TOVAQ_BENCH_QUERY_ALL (default
// "sn", in every serial) and $TOVAQ_BENCH_QUERY_SPARSE (default "mk007", one
// record in a thousand).
QString queryAll();
QString querySparse();

// The seconds each of `runs` runs of a shell command takes (with LC_ALL=C,
// its output to a scratch file): the command-line equivalent of an
// operation, timed in the same process on the same file.
std::vector<double> commandSeconds(const QString &command, int runs);

// The median, least and greatest of some timings.
struct Spread {
    double median = 0;
    double least = 0;
    double most = 0;
};
Spread spreadOf(std::vector<double> seconds);

// A text quoted for the shell.
QString shellQuoted(const QString &text);
// A scratch file in the benchmark's temporary folder.
QString scratchFile(const QString &name);

// The seconds f takes, up to the end of the repaint that follows it.
template <typename F> double timed(F &&f)
{
    QElapsedTimer t;
    t.start();
    f();
    QApplication::processEvents();
    return t.nsecsElapsed() / 1e9;
}

// Runs the event loop for `ms` milliseconds, as a program does while the
// user reads what it showed.
void idleFor(int ms);
// How long the benchmarks leave the program idle before they measure what it
// holds: longer than it waits before it gives its freed memory back.
inline constexpr int IdleMs = 3000;
static_assert(IdleMs > FreedMemoryIdleMs);

// The process's peak resident memory in MiB, and a reset of that peak.
double peakRssMiB();
// The process's resident memory now, in MiB.
double residentMiB();
void resetPeakRss();

// Reports the program's time of each iteration, measured by the caller, and
// sets it beside its command-line equivalents, each run as often as the
// program: the counters ms, ms_min and ms_max (the program's median and
// spread), for each equivalent <name>_ms, <name>_min, <name>_max and
// <name>_ratio (the program's median over the tools', below 1 is faster).
class Stopwatch {
public:
    explicit Stopwatch(benchmark::State &state) : m_state(state) {}
    template <typename F> void time(F &&f)
    {
        QElapsedTimer t;
        t.start();
        f();
        const double s = t.nsecsElapsed() / 1e9;
        m_times.push_back(s);
        m_state.SetIterationTime(s);
    }
    void compare(const QString &command, const std::string &name = "cli");

private:
    benchmark::State &m_state;
    std::vector<double> m_times;
};

} // namespace tovaq::bench
