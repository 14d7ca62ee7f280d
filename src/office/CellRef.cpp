/*
 * Converts between A1 cell references and row and column numbers from 1.
 */
#include "office/CellRef.h"

namespace tovaq {

CellPosition parseCellRef(const char *ref)
{
    CellPosition p;
    const char *c = ref;
    long column = 0;
    // Only uppercase letters and then digits are read; anything left over, a column past 2^20 or a
    // row past 2^24 gives {0, 0}.
    for (; *c >= 'A' && *c <= 'Z'; ++c)
        if ((column = column * 26 + (*c - 'A' + 1)) > 1 << 20)
            return {};
    long row = 0;
    for (; *c >= '0' && *c <= '9'; ++c)
        if ((row = row * 10 + (*c - '0')) > 1 << 24)
            return {};
    if (*c != '\0')
        return {};
    p.row = static_cast<int>(row);
    p.column = static_cast<int>(column);
    return p;
}

QString columnName(int column)
{
    QString name;
    // For 28: 27 % 26 gives B, then n = 1 gives A, so AB.
    for (int n = column; n > 0; n = (n - 1) / 26)
        name.prepend(QChar(u'A' + (n - 1) % 26));
    return name;
}

QString cellRef(int row, int column) { return columnName(column) + QString::number(row); }

} // namespace tovaq
