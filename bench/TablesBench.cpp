#include "BenchTable.h"

#include "tables/RecordQuery.h"
#include "tables/Split.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace tovaq;
using namespace tovaq::bench;

namespace {

// The record query: "sn" selects every record (it is in every serial),
// "mk007" one record in a thousand.
void BM_Query(benchmark::State &state, const char *query) {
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
void BM_Split(benchmark::State &state) {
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

} // namespace

int main(int argc, char **argv) {
    QTemporaryDir home;
    qputenv("TOVAQ_HOME", QFile::encodeName(home.path()));
    table(); // generated or read before any timing
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
