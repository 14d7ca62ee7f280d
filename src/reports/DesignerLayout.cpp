/*
 * Turns the designer window's number boxes into the layouts a fill and a key search use. BoxReader
 * reads each box as a trimmed number. When a box holds no number, it puts up a message naming that
 * box and stores the answer in st.X, and the callers then return nothing. fillLayout reads the
 * static pairs, then the start row and the dynamic columns 29 to 49. keyLayout reads Text4 and the
 * key cells before the key pairs.
 */
#include "reports/DesignerLayout.h"

#include "platform/Dialogs.h"
#include "platform/Numbers.h"
#include "reports/DesignerBoxNames.h"
#include "state/ProgramState.h"

#include <algorithm>

namespace tovaq {

namespace {

// Reads boxes as numbers; the first one that holds none is named in a message.
class BoxReader {
public:
    // The reader keeps references to the state, its designer model and the dialogs, so it must not
    // outlive them.
    BoxReader(ProgramState &st, Dialogs &dialogs) : m_d(tovaq::designer(st)), m_dialogs(dialogs), m_st(st) {}

    std::optional<double> text1(int i) { return read(m_d.text1(i).text(), text1Name(i)); }
    std::optional<double> text2(int i) { return read(m_d.text2(i).text(), text2Name(i)); }
    std::optional<double> text4() { return read(m_d.text4().text(), text4Name()); }
    // A worksheet row or column below 1 (a table column below 0) cannot be used.
    bool refuseBelow(double v, int least, const QString &box)
    {
        // Rounding comes first: 0.5 rounds to 0 and is refused where 1 is the least, while 1.5
        // rounds to 2 and passes.
        if (roundHalfEven(v) >= least)
            return false;
        refuse(QStringLiteral("报表设计器的%1为 %2，不能小于 %3。").arg(box, numberText(v)).arg(least));
        return true;
    }
    DesignerModel &designer() { return m_d; }

private:
    std::optional<double> read(const QString &text, const QString &box)
    {
        // A box read back from a parameter file may end in its line break.
        if (const std::optional<double> v = toDouble(text.trimmed()))
            return v;
        refuse(QStringLiteral("报表设计器的%1中不是数字：“%2”。").arg(box, text));
        return std::nullopt;
    }
    void refuse(const QString &text)
    {
        m_st.X = m_dialogs.message(text, OkOnly, QStringLiteral("Tovaq之查询"));
    }

    DesignerModel &m_d;
    Dialogs &m_dialogs;
    ProgramState &m_st;
};

// Clamped after rounding so the cast cannot overflow: -7.3 gives -1, and 3e10 gives 2147483647.
int sheetIndex(double v) { return static_cast<int>(std::clamp(roundHalfEven(v), -1.0, 2147483647.0)); }
qsizetype tableIndex(double v) { return static_cast<qsizetype>(std::clamp(roundHalfEven(v), -1.0, 1e12)); }

bool readPairs(BoxReader &boxes, FillLayout &layout)
{
    for (int k = 0; k <= 26; k += 2) {
        const auto r = boxes.text1(k), c = boxes.text1(k + 1);
        // Both boxes are read before the test, so each can bring its own message, and either one
        // stops the read.
        if (!r || !c)
            return false;
        const auto tr = boxes.text2(k), tc = boxes.text2(k + 1);
        if (!tr || !tc)
            return false;
        // An off pair is skipped silently: a row of 0.4 passes the first test but rounds to 0.
        if (*r > 0 && *c > 0 && *tr >= 0 && *tc >= 0 && sheetIndex(*r) > 0 && sheetIndex(*c) > 0)
            layout.pairs.push_back({sheetIndex(*r), sheetIndex(*c), tableIndex(*tr), tableIndex(*tc)});
    }
    return true;
}

bool readDynamicBlock(BoxReader &boxes, FillLayout &layout)
{
    const QString start = boxes.designer().text1(28).text();
    // An empty start box gives 0 without a message; a filled one is read through the reader so
    // that a non-number is named.
    if (!start.trimmed().isEmpty() && !boxes.text1(28))
        return false;
    layout.startRow = start.trimmed().isEmpty() ? 0 : sheetIndex(*toDouble(start.trimmed()));
    for (int j = 29; j <= 49; ++j) {
        const auto c = boxes.text1(j), tc = boxes.text2(j);
        if (!c || !tc)
            return false;
        // Unlike a static pair, table column 0 switches a dynamic column off.
        if (*c > 0 && *tc > 0 && sheetIndex(*c) > 0 && tableIndex(*tc) > 0)
            layout.columns.push_back({sheetIndex(*c), tableIndex(*tc)});
    }
    // The start row is checked only when a column is on; then an empty box, read as 0, is refused.
    return layout.columns.empty() || !boxes.refuseBelow(layout.startRow, 1, text1Name(28));
}

bool readKeyPairs(BoxReader &boxes, KeyLayout &layout)
{
    for (int i = 0; i <= 26; i += 2) {
        const auto c = boxes.text1(i + 1), tc = boxes.text2(i + 1);
        if (!c || !tc)
            return false;
        // The row box of an off pair is never read.
        if (!(*c > 0 && *tc >= 0 && sheetIndex(*c) > 0))
            continue;
        const auto r = boxes.text1(i);
        if (!r || (*r >= 0 && boxes.refuseBelow(*r, 1, text1Name(i))))
            return false;
        // A negative row, tested before rounding, gives -1, which means the key's own row.
        layout.pairs.push_back({*r >= 0 ? sheetIndex(*r) : -1, sheetIndex(*c), tableIndex(*tc)});
    }
    return true;
}

} // namespace

std::optional<FillLayout> fillLayout(ProgramState &st, Dialogs &dialogs)
{
    BoxReader boxes(st, dialogs);
    FillLayout layout;
    if (!readPairs(boxes, layout) || !readDynamicBlock(boxes, layout))
        return std::nullopt;
    return layout;
}

std::optional<KeyLayout> keyLayout(ProgramState &st, Dialogs &dialogs)
{
    BoxReader boxes(st, dialogs);
    // Each box is read only when the one before held a number, so only the first bad box is named.
    const auto last = boxes.text4();
    const auto keyRow = last ? boxes.text1(0) : std::nullopt;
    const auto keyColumn = keyRow ? boxes.text1(1) : std::nullopt;
    const auto keyTableColumn = keyColumn ? boxes.text2(1) : std::nullopt;
    if (!keyTableColumn || (*keyRow >= 0 && boxes.refuseBelow(*keyRow, 1, text1Name(0))) ||
        boxes.refuseBelow(*keyColumn, 1, text1Name(1)) || boxes.refuseBelow(*keyTableColumn, 0, text2Name(1)))
        return std::nullopt;
    KeyLayout layout{*keyRow >= 0 ? sheetIndex(*keyRow) : -1,
                     sheetIndex(*keyColumn),
                     tableIndex(*keyTableColumn),
                     *last,
                     {}};
    if (!readKeyPairs(boxes, layout))
        return std::nullopt;
    return layout;
}

} // namespace tovaq
