#pragma once

#include <QString>

#include <vector>

namespace tovaq {

class Dialogs;
struct ProgramState;

// The order in which a selection sort by ascending key leaves positions
// 0 to keys.size() - 1: at each position with a non-zero key, the first
// position of the smallest non-zero key from there on is exchanged with it.
// Positions with key 0 never move and nothing moves onto them. Returns, for
// each final position, the position its content came from. O(n log n).
std::vector<qsizetype> selectionSortOrder(const std::vector<double> &keys);

// "z": sorts the records of SUF by the key (sunnum) of the column of box 6,
// moving whole rows, and lists them in between2.txt.
void sortByColumn(ProgramState &st, Dialogs &dialogs);

} // namespace tovaq
