#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace tovaq {

class Dialogs;
struct ProgramState;

// What the designer window's boxes say about where the records go, read when
// a fill starts. Worksheet rows and columns count from 1, table rows and
// columns from 0. A negative number switches a pair or column off.

// Static pair k (k = 0, 2 ... 26): worksheet cell (Text1(k), Text1(k + 1))
// receives table cell (Text2(k), Text2(k + 1)).
struct StaticPair {
    int sheetRow, sheetColumn;
    qsizetype tableRow, tableColumn;
};
// Dynamic column j (29 to 49): worksheet column Text1(j) receives table column
// Text2(j), table row s going to worksheet row start + s.
struct DynamicColumn {
    int sheetColumn;
    qsizetype tableColumn;
};
struct FillLayout {
    std::vector<StaticPair> pairs;      // the pairs that are on, in order
    int startRow = 0;                   // Text1(28); an empty box counts as 0
    std::vector<DynamicColumn> columns; // the columns that are on, in order
};

// Key pair i (i = 0, 2 ... 26) of the "An Excelfile" fill: worksheet column
// Text1(i + 1) receives the matched record's table column Text2(i + 1), in
// row Text1(i), or in the row where the key was found when that is negative.
struct KeyPair {
    int sheetRow; // < 0: the key's row
    int sheetColumn;
    qsizetype tableColumn;
};
struct KeyLayout {
    int keyRow;    // < 0: every scanned row
    int keyColumn; // the worksheet column of the keys
    qsizetype keyTableColumn;
    double lastScannedRow;      // Text4
    std::vector<KeyPair> pairs; // the pairs that are on, in order
};

// The layouts; nothing after a message (program title) naming the first box
// that holds no number, or a worksheet row or column 0 where one is needed.
std::optional<FillLayout> fillLayout(ProgramState &st, Dialogs &dialogs);
std::optional<KeyLayout> keyLayout(ProgramState &st, Dialogs &dialogs);

} // namespace tovaq
