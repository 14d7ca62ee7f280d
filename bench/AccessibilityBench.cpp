#include "BenchTable.h"

#include "app/Widgets.h"
#include "reader/HitDisplay.h"
#include "views/RichViewAccessible.h"

#include <QAccessible>
#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <vector>

#include <malloc.h>

using namespace tovaq;
using namespace tovaq::bench;

namespace {

// The big changes of the views, offscreen, with accessibility off and on:
// a listing as long as a split of the table gives set into the result view
// and cleared again, and a page of a million hits shown and highlighted.

// A page of 333 334 paragraphs of three hits of "abc" each.
const QString &hitPage()
{
    static const QString page = [] {
        QString p;
        for (int i = 0; i < 333'334; ++i)
            p += QStringLiteral("这是一个段落 abc 其中 abc 出现了 abc 三次。\r\n");
        return p;
    }();
    return page;
}

// Hears the views' events as the accessibility bridge does: a moved caret is
// read back through the text interface, and the text of a change is encoded
// for the bus.
class BridgeLikeListener {
public:
    BridgeLikeListener()
    {
        setAccessibilityListener([this](QAccessibleEvent *e) { hear(e); });
    }
    ~BridgeLikeListener() { setAccessibilityListener({}); }
    BridgeLikeListener(const BridgeLikeListener &) = delete;
    BridgeLikeListener &operator=(const BridgeLikeListener &) = delete;

    qsizetype events = 0;
    qsizetype bytes = 0;
    int caret = 0;

private:
    void hear(QAccessibleEvent *e)
    {
        ++events;
        switch (e->type()) {
        case QAccessible::TextCaretMoved:
            if (QAccessibleInterface *a = e->accessibleInterface())
                caret = a->textInterface()->cursorPosition();
            break;
        case QAccessible::TextInserted:
            bytes += static_cast<QAccessibleTextInsertEvent *>(e)->textInserted().toUtf8().size();
            break;
        case QAccessible::TextRemoved:
            bytes += static_cast<QAccessibleTextRemoveEvent *>(e)->textRemoved().toUtf8().size();
            break;
        case QAccessible::TextUpdated: {
            auto *u = static_cast<QAccessibleTextUpdateEvent *>(e);
            bytes += u->textRemoved().toUtf8().size() + u->textInserted().toUtf8().size();
            break;
        }
        default: break;
        }
    }
};

// state.range(0): 1 with a listener installed, 0 without. Counters, the
// median of the iterations: the milliseconds of each step, the most the steps
// added to what was resident before them, and what is resident after them.
void BM_ViewBigChanges(benchmark::State &state)
{
    const QString &text = bigListing();
    const QString &page = hitPage();
    std::optional<BridgeLikeListener> listener;
    if (state.range(0))
        listener.emplace();
    std::vector<double> set, clear, hits, growth, resident;
    for (auto _ : state) {
        auto st = std::make_unique<ProgramState>();
        st->ui.resultView.setVisible(true);
        st->ui.pageView.setVisible(true);
        RichView result(st->ui.resultView);
        RichView pageView(st->ui.pageView);
        result.resize(1200, 800);
        pageView.resize(1200, 800);
        result.show();
        pageView.show();
        st->ui.queryBox().setText(QStringLiteral("abc"));
        QApplication::processEvents();
        // The freed heap goes back to the system first, so that both runs
        // start alike whichever ran before.
        malloc_trim(0);
        const double before = residentMiB();
        resetPeakRss();
        set.push_back(timed([&] { st->ui.resultView.setText(text); }));
        clear.push_back(timed([&] { st->ui.resultView.setText(QString()); }));
        hits.push_back(timed([&] {
            st->ui.pageView.setText(page);
            highlightQuery(*st, HitColour::Text, true);
        }));
        growth.push_back(peakRssMiB() - before);
        resident.push_back(residentMiB());
        state.SetIterationTime(set.back() + clear.back() + hits.back());
    }
    state.counters["set_ms"] = spreadOf(set).median * 1000;
    state.counters["clear_ms"] = spreadOf(clear).median * 1000;
    state.counters["hits_ms"] = spreadOf(hits).median * 1000;
    state.counters["peak_growth_MiB"] = spreadOf(growth).median;
    state.counters["rss_MiB"] = spreadOf(resident).median;
    state.counters["chars"] = static_cast<double>(text.size());
    if (listener) {
        state.counters["events"] = static_cast<double>(listener->events);
        state.counters["event_MiB"] = static_cast<double>(listener->bytes) / (1 << 20);
    }
}
BENCHMARK(BM_ViewBigChanges)
    ->ArgName("accessible")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

// What a whole-text read by assistive technology leaves resident once the
// program is idle again: the table in the whole-text view read once through
// the text interface and encoded as the accessibility bus carries it, from a
// heap that holds no freed memory before the read.
void BM_ViewHeldOnceIdleAfterWholeRead(benchmark::State &state)
{
    std::vector<double> held;
    for (auto _ : state) {
        auto st = std::make_unique<ProgramState>();
        st->ui.wholeView.setVisible(true);
        RichView view(st->ui.wholeView);
        view.resize(1200, 800);
        view.show();
        st->ui.wholeView.setText(table());
        QApplication::processEvents();
        malloc_trim(0);
        const double before = residentMiB();
        qsizetype bytes = 0;
        state.SetIterationTime(timed([&] {
            QAccessibleTextInterface *t = QAccessible::queryAccessibleInterface(&view)->textInterface();
            bytes = t->text(0, t->characterCount()).toUtf8().size();
        }));
        idleFor(IdleMs);
        held.push_back(residentMiB() - before);
        state.counters["read_MiB"] = static_cast<double>(bytes) / (1 << 20);
    }
    state.counters["held_MiB"] = spreadOf(held).median;
}
BENCHMARK(BM_ViewHeldOnceIdleAfterWholeRead)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace
