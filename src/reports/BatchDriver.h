#pragma once

namespace tovaq {

class Dialogs;
struct ProgramState;
struct ReportRuns;

// The report batches: a typed command builds the key list and switches on one
// of the main window's one-second timers Timer3 to Timer10; each tick then
// handles one key (its source-file look-up, the split, the writer) and writes
// the progress into the window's caption, and the tick after the last key
// writes the closing caption and switches the timer off. Timer9 ("An
// Excelfile") has no key list: each tick runs one pass of its fill.

inline constexpr int FirstBatchTimer = 3;
inline constexpr int LastBatchTimer = 10;
inline constexpr int ExcelfileTimer = 9;

// The caption of a report run: "Tovaq " (the product caption and a blank), and
// forexel = that caption, a blank, the time, "←start:".
void runCaption(ProgramState &st);

// The closing caption of a batch: keys written, "   Complete", the time, the
// elapsed seconds and the seconds per key, then " OK !" when every key of the
// list was written, else " ERROR !".
void closingCaption(ProgramState &st);

// A key written: the keys left are added to the caption and the batch steps on.
void keyWritten(ProgramState &st);

// Starts the batch of `timer`: the timer on, batchcursor -1, batchitem 1,
// batchstart now, then the run caption.
void startBatch(ProgramState &st, int timer);

// True while any batch timer is on.
bool batchRunning(ProgramState &st);

// One tick of Timer3 to Timer10. A tick of a timer that is off, or one that
// comes while a key is still being handled (baobiaojc false, for example
// during a writer's message box), returns at once. A failure inside the tick
// is reported in a message and ends the batch.
void batchTick(ProgramState &st, Dialogs &dialogs, const ReportRuns &runs, int timer);

// The batch lock: held (baobiaojc false) while it lives and given back as it
// was on every way out, so an early return or a failure never leaves the
// batches locked, and a writer may take it again inside a tick.
class BatchLock {
public:
    explicit BatchLock(ProgramState &st);
    ~BatchLock();
    BatchLock(const BatchLock &) = delete;
    BatchLock &operator=(const BatchLock &) = delete;

private:
    ProgramState &m_st;
    bool m_was;
};

} // namespace tovaq
