#pragma once

#include "reports/ReportRuns.h"

namespace tovaq {

class Dialogs;
class Spreadsheets;
struct ProgramState;

// The fills that copy the selected records into workbooks by the layout the
// designer window holds (read from its boxes when a fill starts; a box that
// holds no number is named in a message and nothing is written). Every value
// written is upper-cased. The user's workbooks are never written in place:
// what a fill makes is saved under the output folder tr. An output folder a
// fill may not use is named in a message before any workbook is opened or
// folder asked for; it stops the batch (the same folder would fail every key)
// and ends an "An Excelfile" run.

// "An testsesame A" / "B", one key of the Timer7 batch: designerA.xlsx or
// designerB.xlsx (B when the query box names both) filled with the static
// pairs and then the dynamic block, saved as tr\<KEY>.xlsx.
KeyOutcome excecopy8(ProgramState &st, Dialogs &dialogs, Spreadsheets &spreadsheets);

// "An tomation" (one key of the Timer8 batch) and "An Sesame Open" (the key
// in hand): every workbook of the chosen folder whose lower-cased name holds
// the key, filled like excecopy8 and saved as tr\OK-<name>. With no table
// rows nothing is filled or saved. Written only when a workbook matched and
// every matching one was saved.
KeyOutcome excelbijiaopt(ProgramState &st, Dialogs &dialogs, Spreadsheets &spreadsheets);

// "An Excelfile", one pass: in every worksheet of every workbook of the chosen
// folder, each record whose key a key cell holds is written by the key pairs,
// batchitem counting the records written; every workbook is saved as
// tr\A<name>. A pass that falls short says how many records are missing,
// switches Timer9 off and clears folderlocked. A cancelled folder dialog ends
// the run with nothing written.
void qqrs(ProgramState &st, Dialogs &dialogs, Spreadsheets &spreadsheets);

// The three fills in their slots, over the office layer's workbooks.
void addDesignerFills(ReportRuns &runs);

} // namespace tovaq
