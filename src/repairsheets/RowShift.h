#pragma once

namespace tovaq {

struct BatchWorkbook;

// Makes room for a row below row R: every value of the rows below R moves one
// row down, written as text (a number 124 becomes the text "124", a formula
// its value's text), from the last used row of the sheet up to R + 1, and the
// bound of the row loop grows by one so the moved rows are still visited.
// Formats stay in place. Row R + 1 is then empty in the shifted columns.
void shiftRowsDown(BatchWorkbook &book, int row);

} // namespace tovaq
