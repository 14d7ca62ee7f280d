#pragma once

#include "state/ProgramState.h"
#include "platform/Dialogs.h"

#include <QElapsedTimer>
#include <QString>

#include <benchmark/benchmark.h>

namespace tovaq::bench {

// The benchmark table: the GBK file named by $TOVAQ_BENCH_TABLE, generated
// there first (300 000 distinct records of 20 fields) when it does not exist.
// Decoded once; every benchmark loads it as the whole-text view's text.
const QString &table();
// The first `records` records of the table (all of them at GeneratedRecords
// or more), decoded, and as a file of their own for the command-line tools.
const QString &table(int records);
QString tableFile(int records);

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

// The seconds one run of a shell command takes (with LC_ALL=C, its output to
// a scratch file): the command-line equivalent of an operation, timed in the
// same process on the same file. The best of `runs` runs.
double commandSeconds(const QString &command, int runs = 2);
// A text quoted for the shell.
QString shellQuoted(const QString &text);
// A scratch file in the benchmark's temporary folder.
QString scratchFile(const QString &name);

// The process's peak resident memory in MiB, and a reset of that peak.
double peakRssMiB();
// The process's resident memory now, in MiB.
double residentMiB();
void resetPeakRss();

// Reports the program's time of one iteration, measured by the caller, and
// sets it beside its command-line equivalent: the counters cli_ms and ratio
// (the program's time over the tools').
class Stopwatch {
public:
    explicit Stopwatch(benchmark::State &state) : m_state(state) {}
    template <typename F> void time(F &&f)
    {
        QElapsedTimer t;
        t.start();
        f();
        const double s = t.nsecsElapsed() / 1e9;
        m_total += s;
        m_state.SetIterationTime(s);
    }
    // Adds the command-line equivalent and the ratio to the counters.
    void compare(const QString &command)
    {
        const double program = m_total / static_cast<double>(m_state.iterations());
        const double cli = commandSeconds(command);
        m_state.counters["cli_ms"] = cli * 1000;
        m_state.counters["ratio"] = cli > 0 ? program / cli : 0;
    }

private:
    benchmark::State &m_state;
    double m_total = 0;
};

} // namespace tovaq::bench
