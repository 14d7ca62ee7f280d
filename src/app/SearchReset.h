#pragma once

#include "state/ProgramState.h"

namespace tovaq {

// The search reset: the whole-text view alone, the reader's and the tables'
// mode flags, hit cursors and the look-up and sentence-search results back to
// their start values. A click on the window's bare background runs it, and so
// does leaving the analysis layout. It leaves the layout, nna, the pages, the
// paragraph hits and every box's text alone.
void searchReset(ProgramState &st);

// Empties slots 0 to nna of the look-up and sentence-search results
// (enghits, engidxhits, hanhits, filehits); nna keeps its value.
void emptyResultHits(ProgramState &st);

// The text of Text1(index) changed; only the query box (1) acts.
void Text1_Change(ProgramState &st, int index);
// A double click empties the query box, the page box or the count box.
void Text1_DblClick(ProgramState &st, int index);

} // namespace tovaq
