#include "BenchTable.h"

#include "tables/OperationButtons.h"
#include "tables/RecordQuery.h"
#include "tables/Split.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace tovaq;
using namespace tovaq::bench;

namespace {

// The record query: "sn" selects every record (it is in every serial),
// "mk007" one record in a thousand.
void BM_Query(benchmark::State &state, const char *query)
{
    QuietDialogs dialogs;
    ProgramState st;
    const QString q = QString::fromLatin1(query);
    loadTable(st, q);
    double n = 0;
    for (auto _ : state)
        n = query1(st, dialogs, q);
    state.counters["records"] = n;
}
BENCHMARK_CAPTURE(BM_Query, all, "sn")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_Query, thousandth, "mk007")->Unit(benchmark::kMillisecond)->Iterations(5);

// The split of every record; the peak resident memory is that of the loaded
// table, the query and the split together.
void BM_Split(benchmark::State &state)
{
    QuietDialogs dialogs;
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        resetPeakRss();
        auto st = std::make_unique<ProgramState>();
        loadTable(*st, QStringLiteral("sn"));
        query1(*st, dialogs, QStringLiteral("sn"));
        state.ResumeTiming();
        devision1(*st, dialogs);
        state.PauseTiming();
        peak = peakRssMiB();
        st.reset();
        state.ResumeTiming();
    }
    state.counters["peak_rss_MiB"] = peak;
}
BENCHMARK(BM_Split)->Unit(benchmark::kMillisecond)->Iterations(2);

// The whole table queried and split, with box 6 (sort and statistics
// column) on the third field, a number with about 50 000 distinct values.
std::unique_ptr<ProgramState> splitTable(Dialogs &dialogs)
{
    auto st = std::make_unique<ProgramState>();
    loadTable(*st, QStringLiteral("sn"));
    query1(*st, dialogs, QStringLiteral("sn"));
    devision1(*st, dialogs);
    paramWindow(*st).box(5).setText(QStringLiteral("3"));
    return st;
}

// "z": the sort of every record by the third field.
void BM_SortByColumn(benchmark::State &state)
{
    QuietDialogs dialogs;
    for (auto _ : state) {
        state.PauseTiming();
        auto st = splitTable(dialogs);
        state.ResumeTiming();
        Command9_Click(*st, dialogs, 1);
        state.PauseTiming();
        st.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SortByColumn)->Unit(benchmark::kMillisecond)->Iterations(2);

// "/": the statistics of the third field.
void BM_ColumnStatistics(benchmark::State &state)
{
    QuietDialogs dialogs;
    auto st = splitTable(dialogs);
    for (auto _ : state)
        Command9_Click(*st, dialogs, 2);
    state.counters["values"] = static_cast<double>(st->ui.resultView.text().count(u'\n') - 1);
}
BENCHMARK(BM_ColumnStatistics)->Unit(benchmark::kMillisecond)->Iterations(3);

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

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("TOVAQ_HOME", QFile::encodeName(home.path()));
    table(); // generated or read before any timing
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
