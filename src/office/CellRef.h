#pragma once

#include <QString>

// Cell references in the A1 form.
namespace tovaq {

struct CellPosition {
    int row = 0;    // from 1; 0 when the reference has no row
    int column = 0; // from 1; 0 when the reference has no column
};

// "B5" -> {5, 2}; parts that are missing or malformed give 0.
CellPosition parseCellRef(const char *ref);
// 2 -> "B", 28 -> "AB".
QString columnName(int column);
// (5, 2) -> "B5".
QString cellRef(int row, int column);

} // namespace tovaq
