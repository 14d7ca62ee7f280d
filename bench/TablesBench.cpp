#include "BenchTable.h"

#include "app/BusyCursor.h"
#include "platform/Memory.h"
#include "tables/OperationButtons.h"
#include "tables/RecordQuery.h"
#include "tables/Split.h"

#include <QElapsedTimer>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <benchmark/benchmark.h>

using namespace tovaq;
using namespace tovaq::bench;

namespace {

// Each table benchmark runs five times at 75 000, 150 000 and 300 000
// records and times its command-line equivalents as often on the same records
// in the same run (see Stopwatch for the counters).
void atTableSizes(benchmark::internal::Benchmark *b)
{
    b->Arg(GeneratedRecords / 4)->Arg(GeneratedRecords / 2)->Arg(GeneratedRecords);
    b->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
}

int records(const benchmark::State &state) { return static_cast<int>(state.range(0)); }

// The resident memory after loading the table, querying every record and
// splitting it, once the program has given back what the operations freed
// (as it does at the end of each), the heap's memory in use, and the most
// that was resident on the way (peak_MiB). It runs before the other table
// benchmarks and starts from a heap that holds no freed memory, so what other
// benchmarks freed and the program keeps for reuse is not counted.
void BM_ResidentAfterSplit(benchmark::State &state)
{
    QuietDialogs dialogs;
    for (auto _ : state) {
#if defined(__GLIBC__)
        malloc_trim(0);
#endif
        resetPeakRss();
        auto st = std::make_unique<ProgramState>();
        loadTable(*st, queryAll());
        query1(*st, dialogs, queryAll());
        devision1(*st, dialogs);
        releaseFreedMemory();
        state.counters["peak_MiB"] = peakRssMiB();
        state.counters["rss_MiB"] = residentMiB();
#if defined(__GLIBC__)
        state.counters["heap_MiB"] = static_cast<double>(mallinfo2().uordblks) / (1 << 20);
#endif
    }
}
BENCHMARK(BM_ResidentAfterSplit)->Unit(benchmark::kMillisecond)->Iterations(1);

QString grepCommand(const QString &query, int n)
{
    return QStringLiteral("grep -iF -- %1 %2").arg(shellQuoted(query), shellQuoted(tableFile(n)));
}

// The record query: by default "sn" selects every record (it is in every
// serial), "mk007" one record in a thousand. The equivalents are grep -iF
// (cli), which keeps every line, and grep -iF with the lines that are equal
// ignoring case kept once (uniq), as the query keeps them.
void BM_Query(benchmark::State &state, bool all)
{
    QuietDialogs dialogs;
    ProgramState st;
    const QString q = all ? queryAll() : querySparse();
    loadTable(st, q, records(state));
    Stopwatch watch(state);
    double n = 0;
    for (auto _ : state)
        watch.time([&] { n = query1(st, dialogs, q); });
    state.counters["records"] = n;
    watch.compare(grepCommand(q, records(state)));
    watch.compare(grepCommand(q, records(state)) + QStringLiteral(" | awk '!seen[tolower($0)]++'"), "uniq");
}
BENCHMARK_CAPTURE(BM_Query, all, true)->Apply(atTableSizes);
BENCHMARK_CAPTURE(BM_Query, sparse, false)->Apply(atTableSizes);

// The split of every record with its listing; the peak resident memory is
// that of the loaded table, the query and the split together. The
// equivalent is awk printing the same listing.
void BM_Split(benchmark::State &state)
{
    QuietDialogs dialogs;
    Stopwatch watch(state);
    double peak = 0;
    for (auto _ : state) {
        resetPeakRss();
        auto st = std::make_unique<ProgramState>();
        loadTable(*st, queryAll(), records(state));
        query1(*st, dialogs, queryAll());
        watch.time([&] { devision1(*st, dialogs); });
        peak = peakRssMiB();
    }
    state.counters["peak_rss_MiB"] = peak;
    watch.compare(
        QStringLiteral("awk -F '\\t' '{ l = \"\"; for (i = 1; i <= NF; i++) if ($i != \"\") "
                       "l = l sprintf(\"suf(%d,%d)***%s           \", NR, i + 1, $i); print l }' %1")
            .arg(shellQuoted(tableFile(records(state)))));
}
BENCHMARK(BM_Split)->Apply(atTableSizes);

// The whole table queried and split, with box 6 (sort and statistics
// column) on the third field, a number with about 50 000 distinct values.
std::unique_ptr<ProgramState> splitTable(Dialogs &dialogs, int n)
{
    auto st = std::make_unique<ProgramState>();
    loadTable(*st, queryAll(), n);
    query1(*st, dialogs, queryAll());
    devision1(*st, dialogs);
    paramWindow(*st).box(5).setText(QStringLiteral("3"));
    return st;
}

// "z": the sort of every record by the third field; the equivalent is a
// stable sort on the same field.
void BM_SortByColumn(benchmark::State &state)
{
    QuietDialogs dialogs;
    Stopwatch watch(state);
    for (auto _ : state) {
        auto st = splitTable(dialogs, records(state));
        watch.time([&] { Command9_Click(*st, dialogs, 1); });
    }
    watch.compare(QStringLiteral("sort -s -t \"$(printf '\\t')\" -k3,3 %1")
                      .arg(shellQuoted(tableFile(records(state)))));
}
BENCHMARK(BM_SortByColumn)->Apply(atTableSizes);

// The resident memory once the program is idle after the sort, run as a
// button of the window runs it, with the heap's memory in use: what the
// loaded table, its split and the sorted listing hold, and what the program
// keeps of the memory it freed. It starts from a heap that holds no freed
// memory. rss_done_MiB is what is resident as the sort ends, peak_MiB the
// most that was resident during the sort.
void BM_HeldOnceIdleAfterSort(benchmark::State &state)
{
    QuietDialogs dialogs;
    for (auto _ : state) {
#if defined(__GLIBC__)
        malloc_trim(0);
#endif
        auto st = splitTable(dialogs, GeneratedRecords);
        resetPeakRss();
        {
            const BusyCursor busy(nullptr);
            Command9_Click(*st, dialogs, 1);
        }
        state.counters["rss_done_MiB"] = residentMiB();
        state.counters["peak_MiB"] = peakRssMiB();
        idleFor(IdleMs);
        state.counters["rss_MiB"] = residentMiB();
#if defined(__GLIBC__)
        state.counters["heap_MiB"] = static_cast<double>(mallinfo2().uordblks) / (1 << 20);
#endif
    }
}
BENCHMARK(BM_HeldOnceIdleAfterSort)->Unit(benchmark::kMillisecond)->Iterations(1);

// "/": the statistics of the third field; the equivalent is awk counting the
// values and sort ordering them.
void BM_ColumnStatistics(benchmark::State &state)
{
    QuietDialogs dialogs;
    auto st = splitTable(dialogs, records(state));
    Stopwatch watch(state);
    for (auto _ : state)
        watch.time([&] { Command9_Click(*st, dialogs, 2); });
    state.counters["values"] = static_cast<double>(st->ui.resultView.text().count(u'\n') - 1);
    watch.compare(
        QStringLiteral("awk -F '\\t' '{ c[$3]++ } END { for (k in c) print k \"\\t\" c[k] }' %1 | sort")
            .arg(shellQuoted(tableFile(records(state)))));
}
BENCHMARK(BM_ColumnStatistics)->Apply(atTableSizes);

// "p" crosswise: SUF holds serials SN00000000 to SN00099999, SUG SN00100000
// to SN00199999 (100 000 records each), compared on the third field.
void BM_CrossCompare(benchmark::State &state)
{
    QuietDialogs dialogs;
    ProgramState st;
    loadTable(st, QStringLiteral("sn000"));
    query1(st, dialogs, QStringLiteral("sn000"));
    devision1(st, dialogs);
    paramWindow(st).box(3).setText(QStringLiteral("3"));
    paramWindow(st).box(4).setText(QStringLiteral("3"));
    Command9_Click(st, dialogs, 3);
    query1(st, dialogs, QStringLiteral("sn001"));
    devision1(st, dialogs);
    for (auto _ : state)
        Command9_Click(st, dialogs, 5);
    state.counters["pairs"] = st.hitcount;
    state.counters["records"] = st.ui.countBox().text().toDouble();
}
BENCHMARK(BM_CrossCompare)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
