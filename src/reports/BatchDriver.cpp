#include "reports/BatchDriver.h"

#include "platform/Dialogs.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "reports/ReportRuns.h"
#include "reports/SourceQueries.h"
#include "state/ProgramState.h"
#include "tables/Split.h"

#include <cmath>
#include <exception>
#include <optional>

namespace tovaq {

namespace {

// How one batch finds a key's records before its writer runs.
struct BatchKind {
    int timer;
    // The key's records in the table in hand and their count, nothing when
    // the source file could not be loaded; nullptr: the records of the key in
    // `table`, a file of the program folder.
    std::optional<double> (*lookUp)(ProgramState &, Dialogs &, const QString &key);
    const char *table;
    bool clearsDocketTemplates; // excelce2 before the writer
    bool setsDesignrows;        // the designer fills walk designrows
    bool unlocksFolder;         // the closing tick clears folderlocked
};

std::optional<double> docketLookUp(ProgramState &st, Dialogs &dialogs, const QString &key)
{
    const std::optional<double> total = query2(st, dialogs, key, -1);
    if (!total)
        return std::nullopt;
    st.totalcount = *total;
    return query2(st, dialogs, key, 0);
}

std::optional<double> wordLookUp(ProgramState &st, Dialogs &dialogs, const QString &key)
{
    return query5(st, dialogs, key, -1);
}

const BatchKind Kinds[] = {
    {3, docketLookUp, nullptr, true, false, false},   // "An docket"
    {4, docketLookUp, nullptr, true, false, false},   // "An testdocket"
    {5, wordLookUp, nullptr, false, false, false},    // "An dockword"
    {6, nullptr, "\\3138.txt", false, false, false},  // "An bendocket"
    {7, nullptr, "/3159.txt", false, true, false},    // "An testsesame A" and "B"
    {8, nullptr, "/3160.txt", false, true, true},     // "An tomation"
    {10, nullptr, "\\3160.txt", false, false, false}, // "An dandocket"
};

std::optional<double> lookUp(ProgramState &st, Dialogs &dialogs, const BatchKind &kind, const QString &key)
{
    if (kind.lookUp)
        return kind.lookUp(st, dialogs, key);
    return query7(st, dialogs, key, programFolder() + QString::fromUtf8(kind.table));
}

const BatchKind *kindOf(int timer)
{
    for (const BatchKind &k : Kinds)
        if (k.timer == timer)
            return &k;
    return nullptr;
}

// Seconds since the batch started (across midnight too) and seconds per
// written key, rounded down to two decimals.
struct Pace {
    qint64 elapsed;
    double rate;
};

Pace paceNow(ProgramState &st)
{
    st.batchnow = st.clock.now();
    const qint64 elapsed = st.batchstart.isValid() ? st.batchstart.secsTo(st.batchnow) : 0;
    const double rate = std::floor(100.0 * static_cast<double>(elapsed) / st.batchitem) / 100.0;
    return {elapsed, rate};
}

void progressCaption(ProgramState &st)
{
    const Pace pace = paceNow(st);
    st.ui.caption.setText(st.forexel + u' ' + numberText(st.batchitem - 1) + QStringLiteral(" →") +
                          timeText(st.batchnow) + QStringLiteral("→：") + numberText(pace.rate) +
                          QStringLiteral(" 秒/张。"));
}

// The batch state at rest, its timer off.
void stopBatch(ProgramState &st, int timer)
{
    st.batchitem = 1;
    st.ui.batchTimer(timer).setEnabled(false);
    st.batchcursor = -1;
}

// One key: its records looked up and split, then handed to the writer.
void handleKey(ProgramState &st, Dialogs &dialogs, const ReportRuns &runs, const BatchKind &kind)
{
    const QString key = st.statlist.at(static_cast<qsizetype>(st.batchcursor));
    if (key.isEmpty())
        return;
    const std::optional<double> found = lookUp(st, dialogs, kind, key);
    // A key without lines is never written from the cells of the key before.
    if (!found || *found <= 0)
        return;
    st.matchcount = *found;
    progressCaption(st);
    st.docketrows = st.matchcount;
    if (kind.setsDesignrows)
        st.designrows = st.matchcount;
    devision1(st, dialogs);
    if (kind.clearsDocketTemplates && runs.excelce2)
        runs.excelce2(st, dialogs);
    const BatchWriter &writer = runs.writer(kind.timer);
    if (!writer)
        return;
    switch (writer(st, dialogs)) {
    case KeyOutcome::Written: keyWritten(st); break;
    case KeyOutcome::NotWritten: break;
    case KeyOutcome::BatchStopped: stopBatch(st, kind.timer); break;
    }
}

void keyTick(ProgramState &st, Dialogs &dialogs, const ReportRuns &runs, const BatchKind &kind)
{
    st.batchcursor += 1;
    // Past the key list's last slot the batch is over, even when no empty slot ends it.
    if (st.batchcursor <= st.statlistcount && st.batchcursor < st.statlist.bound()) {
        BatchLock lock(st);
        handleKey(st, dialogs, runs, kind);
        return;
    }
    closingCaption(st);
    stopBatch(st, kind.timer);
    if (kind.unlocksFolder)
        st.folderlocked = 0;
}

// Timer9: one pass of the "An Excelfile" fill, until it has written every
// selected record.
void excelfileTick(ProgramState &st, Dialogs &dialogs, const ReportRuns &runs)
{
    if (st.designrows == st.batchitem || !runs.qqrs) {
        st.ui.batchTimer(ExcelfileTimer).setEnabled(false);
        st.folderlocked = 0;
        return;
    }
    BatchLock lock(st);
    runs.qqrs(st, dialogs);
    // The folder stays chosen for the next run, unless the dialog was cancelled.
    if (!st.batchfolder.isEmpty())
        st.folderlocked = -1;
    const bool allWritten = st.batchitem == st.designrows;
    st.ui.caption.setText(st.forexel + u' ' + QStringLiteral("   Complete") + numberText(st.batchitem) + u' ' +
                          timeText(st.clock.now()) + QStringLiteral("→：") +
                          (allWritten ? QStringLiteral(" OK !") : QStringLiteral(" ERROR !")));
}

void stopAfterFailure(ProgramState &st, Dialogs &dialogs, int timer, const QString &what)
{
    stopBatch(st, timer);
    // The designer fills' folder is chosen again next time, as after their own end.
    const BatchKind *kind = kindOf(timer);
    if (timer == ExcelfileTimer || (kind && kind->unlocksFolder))
        st.folderlocked = 0;
    st.X = dialogs.message(QStringLiteral(" 请注意：\r\n报表自动化（Timer%1）出现错误：").arg(timer) + what +
                               QStringLiteral("\r\n报表自动化已经停止，请检查后重试。"),
                           OkOnly | Critical, QStringLiteral("Tovaq"));
}

} // namespace

void keyWritten(ProgramState &st)
{
    st.ui.caption.setText(st.ui.caption.text() + QStringLiteral("   →   ") +
                          numberText(st.statlistcount - st.batchitem));
    st.batchitem += 1;
}

BatchLock::BatchLock(ProgramState &st) : m_st(st), m_was(st.baobiaojc) { m_st.baobiaojc = false; }

BatchLock::~BatchLock() { m_st.baobiaojc = m_was; }

void runCaption(ProgramState &st)
{
    st.ui.caption.setText(QStringLiteral("Tovaq "));
    st.forexel = st.ui.caption.text() + u' ' + timeText(st.clock.now()) + QStringLiteral("←start:");
}

void closingCaption(ProgramState &st)
{
    const Pace pace = paceNow(st);
    const bool allWritten = st.statlistcount == st.batchitem - 1;
    st.ui.caption.setText(st.forexel + u' ' + numberText(st.batchitem - 1) + QStringLiteral("   Complete") +
                          u' ' + timeText(st.batchnow) + QStringLiteral("→：") +
                          numberText(static_cast<double>(pace.elapsed)) + QStringLiteral(" 秒。") +
                          QStringLiteral("→：") + numberText(pace.rate) + QStringLiteral(" 秒/张。") +
                          (allWritten ? QStringLiteral(" OK !") : QStringLiteral(" ERROR !")));
}

void startBatch(ProgramState &st, int timer)
{
    st.ui.batchTimer(timer).setEnabled(true);
    st.batchcursor = -1;
    st.batchitem = 1;
    st.batchstart = st.clock.now();
    runCaption(st);
}

bool batchRunning(ProgramState &st)
{
    for (const TimerModel &t : st.ui.batchTimers)
        if (t.isEnabled())
            return true;
    return false;
}

void batchTick(ProgramState &st, Dialogs &dialogs, const ReportRuns &runs, int timer)
{
    if (!st.ui.batchTimer(timer).isEnabled() || !st.baobiaojc)
        return;
    // A failure ends the batch here, reported, rather than leaving the timer
    // to fail again every second.
    try {
        if (timer == ExcelfileTimer)
            excelfileTick(st, dialogs, runs);
        else if (const BatchKind *kind = kindOf(timer))
            keyTick(st, dialogs, runs, *kind);
    } catch (const std::exception &e) {
        stopAfterFailure(st, dialogs, timer, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        stopAfterFailure(st, dialogs, timer, QStringLiteral("未知错误"));
    }
}

} // namespace tovaq
