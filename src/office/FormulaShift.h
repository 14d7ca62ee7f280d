#pragma once

#include <QString>

namespace tovaq {

// A formula as it reads when filled `rows` down and `columns` right of the
// cell it was written for: relative references move, absolute parts ($A$1)
// stay, a reference moved off the sheet becomes #REF!. Texts in quotes and
// quoted sheet names are left alone.
QString shiftFormula(const QString &formula, int rows, int columns);

} // namespace tovaq
