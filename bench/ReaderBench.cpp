#include "BenchTable.h"

#include "platform/TextFiles.h"
#include "reader/HitDisplay.h"
#include "reader/SearchFlavor.h"
#include "reader/TextScan.h"
#include "reader/TextSearch.h"
#include "state/ProgramState.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

using namespace tovaq;

namespace {

// A text of n paragraphs, each holding the query several times and ending in "。" CR LF.
QString paragraphs(int n)
{
    QString para = QStringLiteral("这是一个段落 abc 其中 abc 出现了 abc 三次。\r\n");
    QString text;
    text.reserve(para.size() * n);
    for (int i = 0; i < n; ++i)
        text += para;
    return text;
}

void BM_CutParagraphs(benchmark::State &state)
{
    const QString text = paragraphs(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            cutParagraphs(text, QStringLiteral("abc"), QStringLiteral("。\r\n"), HitSlots));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CutParagraphs)->Range(1 << 10, 1 << 17)->Complexity();

void BM_CutSentences(benchmark::State &state)
{
    const QString text = paragraphs(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(cutSentences(text, QStringLiteral("abc"), SentenceRules{}, HitSlots));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CutSentences)->Range(1 << 10, 1 << 17)->Complexity();

// One long paragraph without a separator: the backward search must not walk it for every hit.
void BM_CutOneLongParagraph(benchmark::State &state)
{
    QString text;
    for (int i = 0; i < state.range(0); ++i)
        text += QStringLiteral("abc ");
    text += QStringLiteral("##");
    for (auto _ : state)
        benchmark::DoNotOptimize(cutParagraphs(text, QStringLiteral("abc"), QStringLiteral("##"), HitSlots));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CutOneLongParagraph)->Range(1 << 8, 1 << 13)->Complexity();

void BM_HighlightPage(benchmark::State &state)
{
    ProgramState st;
    st.ui.queryBox().setText(QStringLiteral("abc"));
    const QString text = paragraphs(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        st.ui.pageView.setText(text);
        highlightQuery(st, HitColour::Text);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_HighlightPage)->Range(1 << 6, 1 << 12)->Complexity();

} // namespace

namespace {

using namespace tovaq::bench;

// A text of about 50 MB in the code page: numbered paragraphs ending in "。"
// CR LF, one in a hundred holding "abc"; written for grep. Each benchmark
// makes its own and lets it go, so the benchmarks after it do not hold it.
QString bigText()
{
    QString t;
    t.reserve(36 << 20);
    for (int i = 0; t.size() < (35 << 20); ++i) {
        t += QStringLiteral("这是第%1段，设备运行正常，检查完毕 status ok").arg(i);
        if (i % 100 == 0)
            t += QStringLiteral(" abc");
        t += QStringLiteral("。\r\n");
    }
    writeTextFile(scratchFile(QStringLiteral("text50.txt")), t);
    return t;
}

// The reader's searches of "abc" through its search button on the 50 MB
// text, five times, with grep as often on the same file in the same run
// (see Stopwatch for the counters).
void BM_ReaderSearch(benchmark::State &state, bool paragraphs)
{
    QuietDialogs dialogs;
    ProgramState st;
    st.ui.wholeView.setText(bigText());
    const SearchFlavor flavor = readerButtonFlavor();
    Stopwatch watch(state);
    for (auto _ : state) {
        st.ui.queryBox().setText(QStringLiteral("abc"));
        st.ui.countBox().setText(QStringLiteral("。\r\n"));
        watch.time([&] {
            if (paragraphs)
                paragraphSearch(st, dialogs, flavor);
            else
                sentenceSearch(st, dialogs, flavor);
        });
    }
    state.counters["hits"] = st.nna;
    watch.compare(QStringLiteral("grep %1 abc %2")
                      .arg(paragraphs ? QStringLiteral("-iF") : QStringLiteral("-F"),
                           shellQuoted(scratchFile(QStringLiteral("text50.txt")))));
}
BENCHMARK_CAPTURE(BM_ReaderSearch, paragraphs, true)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_ReaderSearch, sentences, false)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

} // namespace
