#include "BenchTable.h"

#include "app/BusyCursor.h"
#include "app/Widgets.h"
#include "platform/TextFiles.h"
#include "reader/Paging.h"
#include "reader/HitDisplay.h"
#include "tables/OperationButtons.h"
#include "tables/RecordQuery.h"
#include "tables/Split.h"
#include "views/RichViewAccessible.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include <malloc.h>

using namespace tovaq;
using namespace tovaq::bench;

namespace {

// The window path, offscreen: a view widget shown at a window's size and
// linked to its model, timed up to the end of the repaint that follows.

std::unique_ptr<RichView> shownView(ViewModel &model)
{
    model.setVisible(true);
    auto view = std::make_unique<RichView>(model);
    view->resize(1200, 800);
    view->show();
    QApplication::processEvents();
    return view;
}

// A text set into the whole-text view and shown.
void timeLoading(benchmark::State &state, const QString &text)
{
    ProgramState st;
    auto view = shownView(st.ui.wholeView);
    for (auto _ : state) {
        st.ui.wholeView.setText(QString());
        QApplication::processEvents();
        state.SetIterationTime(timed([&] { st.ui.wholeView.setText(text); }));
    }
    state.counters["chars"] = static_cast<double>(text.size());
}

// The 45 MB table loaded into the whole-text view.
void BM_ViewLoadTable(benchmark::State &state) { timeLoading(state, table()); }
BENCHMARK(BM_ViewLoadTable)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);

// The split listing of every record shown in the result view.
void BM_ViewSplitListing(benchmark::State &state)
{
    QuietDialogs dialogs;
    for (auto _ : state) {
        auto st = std::make_unique<ProgramState>();
        auto view = shownView(st->ui.resultView);
        loadTable(*st, queryAll());
        query1(*st, dialogs, queryAll());
        QApplication::processEvents();
        state.SetIterationTime(timed([&] { devision1(*st, dialogs); }));
    }
}
BENCHMARK(BM_ViewSplitListing)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// One key typed in the middle of a view holding 15 million characters.
void BM_ViewTypeKey(benchmark::State &state)
{
    ProgramState st;
    auto view = shownView(st.ui.wholeView);
    st.ui.wholeView.setText(table().left(15'000'000));
    st.ui.wholeView.setSelStart(7'500'000);
    QApplication::processEvents();
    for (auto _ : state) {
        state.SetIterationTime(timed([&] {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
            QApplication::sendEvent(view.get(), &press);
        }));
    }
    state.counters["chars"] = static_cast<double>(st.ui.wholeView.text().size());
}
BENCHMARK(BM_ViewTypeKey)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// One key typed at the end of a view holding the 200 M-character listing,
// set whole as a text of its own. Something is allocated after the text, as
// the window does: a block larger than all the free memory the heap holds, so
// the C library can only place it after the text, which then cannot grow where
// it is (the block is never written, so it costs no memory). Counters, the
// median of the iterations: the key's milliseconds, the most it added to the
// resident memory, and the milliseconds of setting the text.
void BM_ViewTypeKeyAtEndOfBigText(benchmark::State &state)
{
    const QString &text = bigListing();
    std::vector<double> set, key, added;
    for (auto _ : state) {
        // Each iteration starts from a heap that holds no freed memory, so
        // that what the key touches is counted whichever ran before.
        malloc_trim(0);
        ProgramState st;
        auto view = shownView(st.ui.resultView);
        QString own(text.constData(), text.size());
        set.push_back(timed([&] { st.ui.resultView.setText(std::exchange(own, QString())); }));
        const std::unique_ptr<void, decltype(&std::free)> after(std::malloc(mallinfo2().fordblks + (1 << 20)),
                                                                &std::free);
        st.ui.resultView.setSelStart(text.size());
        QApplication::processEvents();
        const double before = residentMiB();
        resetPeakRss();
        key.push_back(timed([&] {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
            QApplication::sendEvent(view.get(), &press);
        }));
        added.push_back(peakRssMiB() - before);
        state.SetIterationTime(key.back());
        if (st.ui.resultView.text().size() != text.size() + 1 || !after)
            state.SkipWithError("the key was not typed");
    }
    state.counters["key_ms"] = spreadOf(key).median * 1000;
    state.counters["key_max_ms"] = spreadOf(key).most * 1000;
    state.counters["added_MiB"] = spreadOf(added).median;
    state.counters["set_ms"] = spreadOf(set).median * 1000;
    state.counters["chars"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ViewTypeKeyAtEndOfBigText)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// Every hit of a frequent word highlighted on one page: state.range(0)
// paragraphs of three hits each.
void BM_ViewHighlightEvery(benchmark::State &state)
{
    ProgramState st;
    auto view = shownView(st.ui.pageView);
    st.ui.queryBox().setText(QStringLiteral("abc"));
    QString page;
    for (int i = 0; i < state.range(0); ++i)
        page += QStringLiteral("这是一个段落 abc 其中 abc 出现了 abc 三次。\r\n");
    for (auto _ : state) {
        st.ui.pageView.setText(page);
        QApplication::processEvents();
        state.SetIterationTime(timed([&] { highlightQuery(st, HitColour::Text, true); }));
    }
    state.counters["hits"] = 3.0 * static_cast<double>(state.range(0));
}
BENCHMARK(BM_ViewHighlightEvery)
    ->Arg(1 << 10)
    ->Arg(1 << 12)
    ->Arg(333'334)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

// Answers the open dialog with one file.
class OpenDialogs : public QuietDialogs {
public:
    explicit OpenDialogs(QString path) : m_path(std::move(path)) {}
    QString openFile(const QString &, const QString &, const QString &) override { return m_path; }

private:
    QString m_path;
};

// A text of about 50 MB in the code page that is one line, made once.
const QString &oneLine()
{
    static const QString line = [] {
        QString l;
        const QString words = QStringLiteral("one line of text 一行文字 ");
        l.reserve(42'600'000);
        while (l.size() < 42'500'000)
            l += words;
        return l;
    }();
    return line;
}

// A 50 MB text that is one line, opened into the whole-text view.
void BM_ViewOpenOneLineText(benchmark::State &state)
{
    const QString path = scratchFile(QStringLiteral("oneline.txt"));
    const QString &line = oneLine();
    if (writeTextFile(path, line)) {
        state.SkipWithError("the text could not be written");
        return;
    }
    OpenDialogs dialogs(path);
    for (auto _ : state) {
        ProgramState st;
        st.ui.pageSizeBox().setText(QStringLiteral("3000"));
        auto view = shownView(st.ui.wholeView);
        state.SetIterationTime(timed([&] {
            if (!openText(st, dialogs))
                state.SkipWithError("the text did not open");
        }));
    }
    state.counters["bytes"] = static_cast<double>(QFileInfo(path).size());
}
BENCHMARK(BM_ViewOpenOneLineText)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);

// The 45 MB table opened through the open dialog into the shown whole-text
// view at the window's page size, from a heap that holds no freed memory, and
// the first key typed at its end (Ctrl+End, then a letter) with assistive
// technology listening. Counters, the median of the iterations: the
// milliseconds of the open; the most it added to what was resident before it
// (peak_growth_MiB) and what it left resident (rss_growth_MiB), both right
// after it; the text and its pages as they are held (text_MiB, pages_MiB);
// the peak growth over the two (peak_ratio): about 1 when the text is held
// once beside its pages; and the key's milliseconds and the most it added to
// what was resident (key_ms, key_added_MiB).
void BM_ViewOpenTable(benchmark::State &state)
{
    OpenDialogs dialogs(tableFile(GeneratedRecords));
    setAccessibilityListener([](QAccessibleEvent *) {});
    std::vector<double> open, peak, resident, ratio, key, keyAdded;
    double textMiB = 0, pagesMiB = 0;
    for (auto _ : state) {
        auto st = std::make_unique<ProgramState>();
        auto view = shownView(st->ui.wholeView);
        malloc_trim(0);
        const double before = residentMiB();
        resetPeakRss();
        open.push_back(timed([&] {
            if (!openText(*st, dialogs))
                state.SkipWithError("the table did not open");
        }));
        peak.push_back(peakRssMiB() - before);
        resident.push_back(residentMiB() - before);
        qsizetype pageChars = 0;
        for (qsizetype k = 0; k < st->pages.used(); ++k)
            pageChars += st->pages.at(k).size();
        textMiB = static_cast<double>(st->ui.wholeView.text().size()) * sizeof(QChar) / (1 << 20);
        pagesMiB = static_cast<double>(pageChars) * sizeof(QChar) / (1 << 20);
        ratio.push_back(peak.back() / (textMiB + pagesMiB));

        const double beforeKey = residentMiB();
        resetPeakRss();
        key.push_back(timed([&] {
            QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
            QApplication::sendEvent(view.get(), &end);
            QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
            QApplication::sendEvent(view.get(), &press);
        }));
        keyAdded.push_back(peakRssMiB() - beforeKey);
        if (!st->ui.wholeView.text().endsWith(QStringLiteral("\r\na")))
            state.SkipWithError("the key was not typed at the end");
        state.SetIterationTime(open.back());
    }
    setAccessibilityListener({});
    state.counters["open_ms"] = spreadOf(open).median * 1000;
    state.counters["peak_growth_MiB"] = spreadOf(peak).median;
    state.counters["rss_growth_MiB"] = spreadOf(resident).median;
    state.counters["text_MiB"] = textMiB;
    state.counters["pages_MiB"] = pagesMiB;
    state.counters["peak_ratio"] = spreadOf(ratio).median;
    state.counters["key_ms"] = spreadOf(key).median * 1000;
    state.counters["key_added_MiB"] = spreadOf(keyAdded).median;
}
BENCHMARK(BM_ViewOpenTable)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// The window's table steps with assistive technology listening, each run as
// a button of the window runs it, the views shown: the 45 MB table opened
// through the open dialog, the query of every record, the split, a key at
// the end of the listing, three seconds idle, the sort by the third field.
// Counters, the median of the iterations: the most that was resident over
// all the steps (peak_MiB) and over the split (split_peak_MiB), what is
// resident after the open and three seconds after the sort (rss_open_MiB,
// rss_idle_MiB), and the milliseconds of the split and the sort.
void BM_ViewPeakOfTableSteps(benchmark::State &state)
{
    OpenDialogs dialogs(tableFile(GeneratedRecords));
    setAccessibilityListener([](QAccessibleEvent *) {});
    std::vector<double> peak, splitPeak, open, idle, split, sort;
    for (auto _ : state) {
        malloc_trim(0);
        resetPeakRss();
        auto st = std::make_unique<ProgramState>();
        auto whole = shownView(st->ui.wholeView);
        auto result = shownView(st->ui.resultView);
        const auto step = [&](auto &&operation) {
            return timed([&] {
                const BusyCursor busy(nullptr);
                operation();
            });
        };
        step([&] { openText(*st, dialogs); });
        open.push_back(residentMiB());
        st->ui.queryBox().setText(queryAll());
        step([&] { query1(*st, dialogs, queryAll()); });
        split.push_back(step([&] { Command8_Click(*st, dialogs, 0); }));
        splitPeak.push_back(peakRssMiB());
        st->ui.resultView.setSelStart(st->ui.resultView.text().size());
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(result.get(), &press);
        idleFor(IdleMs);
        paramWindow(*st).box(5).setText(QStringLiteral("3"));
        sort.push_back(step([&] { Command9_Click(*st, dialogs, 1); }));
        peak.push_back(peakRssMiB());
        idleFor(IdleMs);
        idle.push_back(residentMiB());
        state.SetIterationTime(split.back() + sort.back());
    }
    setAccessibilityListener({});
    state.counters["peak_MiB"] = spreadOf(peak).median;
    state.counters["split_peak_MiB"] = spreadOf(splitPeak).median;
    state.counters["rss_open_MiB"] = spreadOf(open).median;
    state.counters["rss_idle_MiB"] = spreadOf(idle).median;
    state.counters["split_ms"] = spreadOf(split).median * 1000;
    state.counters["sort_ms"] = spreadOf(sort).median * 1000;
}
BENCHMARK(BM_ViewPeakOfTableSteps)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// The view's part of opening it: the one-line text set into the whole-text view and shown.
void BM_ViewShowOneLineText(benchmark::State &state) { timeLoading(state, oneLine()); }
BENCHMARK(BM_ViewShowOneLineText)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);

// The same one-line text in the whole-text view, from its start to its end
// with Ctrl+End: the caret goes there and the view scrolls sideways after it.
void BM_ViewOneLineTextToItsEnd(benchmark::State &state)
{
    ProgramState st;
    auto view = shownView(st.ui.wholeView);
    for (auto _ : state) {
        st.ui.wholeView.setText(oneLine());
        QApplication::processEvents();
        state.SetIterationTime(timed([&] {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
            QApplication::sendEvent(view.get(), &press);
        }));
        if (view->caretPosition() != oneLine().size() || view->positionRect(oneLine().size()).isNull())
            state.SkipWithError("the end is not shown");
    }
    state.counters["chars"] = static_cast<double>(oneLine().size());
}
BENCHMARK(BM_ViewOneLineTextToItsEnd)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);

} // namespace
