#pragma once

#include <QString>

namespace tovaq {

class Dialogs;
struct ProgramState;

// The most raw lines one query may hold before duplicates are removed.
inline constexpr qsizetype MaxRawLines = 1000000;

// The record query: selects the distinct lines of the whole-text view that hold
// qqrs (lower-cased, each at its last occurrence) into sufrows (comp false) or
// sugrows (comp true), lists them in betweenp.txt and the result view, sets the
// row counts, escboo and shows the parameter window. Returns the number of
// records, 0 when nothing was queried or a limit stopped the query.
double query1(ProgramState &st, Dialogs &dialogs, const QString &qqrs);

// Any "Esc" button: the query of the query box's text, with a closing hint.
void Command7_Click(ProgramState &st, Dialogs &dialogs, int index);

} // namespace tovaq
