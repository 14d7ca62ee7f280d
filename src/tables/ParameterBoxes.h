#pragma once

#include <QString>

#include <optional>

namespace tovaq {

class Dialogs;
struct ProgramState;

// Reads the parameter window's six boxes for the table operations. A box that
// does not hold what its reader needs is refused with a message naming the
// box and its text; the caller then stops and changes nothing more.

// A column of the cell tables: a whole number from 0 to 180.
std::optional<int> columnOf(const QString &text);
std::optional<int> parameterColumn(ProgramState &st, Dialogs &dialogs, int box);
// A column held as text elsewhere (xsug), refused the same way.
std::optional<int> checkedColumn(Dialogs &dialogs, const QString &text, const QString &what);
// A whole number (a character position of the in-field piece).
std::optional<int> parameterWholeNumber(ProgramState &st, Dialogs &dialogs, int box);
// The first and last character positions of the in-field piece (boxes 2 and
// 3): the first from 1 on, the last no more than one below the first.
struct PiecePositions {
    int first = 1;
    int last = 0;
};
std::optional<PiecePositions> parameterPiece(ProgramState &st, Dialogs &dialogs);
// Any number (the interval in days).
std::optional<double> parameterNumber(ProgramState &st, Dialogs &dialogs, int box);

} // namespace tovaq
