#include "state/ProgramState.h"
#include "reader/HitDisplay.h"
#include "reader/TextScan.h"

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
