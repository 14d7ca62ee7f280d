#pragma once

#include <QString>

#include <array>
#include <functional>

namespace tovaq {

class Dialogs;
struct ProgramState;

// What a batch writer did with the key in hand.
enum class KeyOutcome {
    Written,      // the key's report is done: the batch counts it
    NotWritten,   // nothing was made for the key; the closing caption will say ERROR
    BatchStopped, // the writer ended the whole batch; no closing caption follows
};

// A run that the typed commands call once, inside the key press.
using ReportRun = std::function<void(ProgramState &, Dialogs &)>;
// A batch writer: called by its batch's tick with the key's records split into
// SUF and docketrows (designrows for the designer fills) set to their count.
// The driver, not the writer, counts a written key and shows it in the caption.
using BatchWriter = std::function<KeyOutcome(ProgramState &, Dialogs &)>;

// The report runs and writers that the typed commands and the batch ticks
// call, as far as they are built. An empty slot is a run that does nothing
// yet; a batch whose writer slot is empty writes nothing and ends in ERROR.
struct ReportRuns {
    // The designer load: puts a designer line into the designer window's boxes.
    std::function<void(ProgramState &, const QString &line)> Opensesame;

    // One-shot runs.
    ReportRun excelbijiaok;   // "An order": repair sheets by the rule table
    ReportRun excelbijiaop;   // "An prices": prices into the repair sheets
    ReportRun excelbijiaop88; // "An keptfile": files moved by the key column
    ReportRun excelbijiaopt;  // "An Sesame Open": the designer fill of a folder
    ReportRun excecopy7;      // "An wodben": the summary list

    // Before the docket writers of Timer3 and Timer4: the docket templates emptied.
    ReportRun excelce2;
    // Writers by timer: writers[timer - 3] for Timer3 to Timer10 (Timer9's is
    // empty: its pass is qqrs below).
    std::array<BatchWriter, 8> writers;
    BatchWriter &writer(int timer) { return writers[static_cast<size_t>(timer - 3)]; }
    const BatchWriter &writer(int timer) const { return writers[static_cast<size_t>(timer - 3)]; }
    // "An Excelfile": one pass over the workbook folder; it adds 1 to batchitem
    // for each record written and, when the pass falls short, says so, switches
    // Timer9 off and clears folderlocked itself.
    ReportRun qqrs;
};

// The runs and writers built so far; each later writer fills its slot here.
ReportRuns reportRuns();

} // namespace tovaq
