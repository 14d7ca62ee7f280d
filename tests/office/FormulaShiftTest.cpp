/*
 * Checks that shiftFormula moves relative row and column parts by the given offsets. Absolute
 * parts, quoted text, sheet names, functions, numbers, defined names and table references are left
 * as they are.
 */
#include "office/FormulaShift.h"

#include <gtest/gtest.h>

using namespace tovaq;

namespace {

TEST(FormulaShiftTest, RelativeReferencesMoveAndTheRestStays)
{
    struct Case {
        const char *formula;
        int rows, columns;
        const char *expected;
    };
    // As worked cases: A1 moved up one row falls to row 0 and becomes #REF!; Z1 moved one column
    // becomes AA1; XFD9 shifts to XFD10, while XYZ9, past the last column, is left as text.
    const Case cases[] = {
        {"B5*C5", 2, 0, "B7*C7"},
        {"SUM($B$5:B5)+$C5+D$5", 1, 1, "SUM($B$5:C6)+$C6+E$5"},
        {"Sheet2!A1+'My A1'!B2", 1, 0, "Sheet2!A2+'My A1'!B3"},
        {"\"A1 \"\"B2\"\"\"&A1", 1, 0, "\"A1 \"\"B2\"\"\"&A2"},
        {"LOG10(A1)+SUM(A:A)+SUM(3:4)+1.5E3", 1, 1, "LOG10(B2)+SUM(B:B)+SUM(4:5)+1.5E3"},
        {"Z1+TRUE+MyName", 0, 1, "AA1+TRUE+MyName"},
        {"A1+B2", -1, 0, "#REF!+B1"},
        {"Table1[Col]+XFD9+XYZ9", 1, 0, "Table1[Col]+XFD10+XYZ9"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(shiftFormula(QString::fromUtf8(c.formula), c.rows, c.columns),
                  QString::fromUtf8(c.expected))
            << c.formula;
}

} // namespace
