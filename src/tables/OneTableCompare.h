#pragma once

namespace tovaq {

class Dialogs;
struct ProgramState;

// The compare p: resets its six result files and hitcount, then asks for the
// one-table operation (comp false) or runs the two-table compare (comp true).
void compareP(ProgramState &st, Dialogs &dialogs);

// The in-field search: the rows of SUF whose cell in the column of box 1
// holds the query box's text, each listed with a piece of that cell
// (between5.txt).
void infieldSearch(ProgramState &st, Dialogs &dialogs);

// The date-column comparison: the rows of SUF whose dates in columns A and B
// lie more than the interval apart (between3.txt). The cells stay as they are;
// rows holding no calendar date are skipped and reported once after the run.
void dateComparison(ProgramState &st, Dialogs &dialogs);

} // namespace tovaq
