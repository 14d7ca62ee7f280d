/*
 * Turns parameter-window box texts into checked values and refuses a bad one with a message that
 * names the box by its 1-based position and quotes its text. Every reader returns nullopt after
 * refusing, so callers only test the optional.
 */
#include "tables/ParameterBoxes.h"

#include "state/ProgramState.h"
#include "platform/Dialogs.h"
#include "platform/Numbers.h"

#include <cmath>

namespace tovaq {

namespace {

std::optional<int> wholeNumber(const QString &text)
{
    const std::optional<double> v = toDouble(text);
    // Rejects fractions such as 2.5, NaN (which never equals its floor) and anything beyond ±1e9,
    // so the int cast stays in range.
    if (!v || std::floor(*v) != *v || std::fabs(*v) > 1e9)
        return std::nullopt;
    return static_cast<int>(*v);
}

void refuse(Dialogs &dialogs, const QString &what, const QString &text, const QString &need)
{
    dialogs.message(QStringLiteral(" 请注意：\r\n") + what + QStringLiteral("的值“") + text +
                        QStringLiteral("”") + need + QStringLiteral("，请在参数窗口中更改后重试。"),
                    OkOnly, QStringLiteral("Tovaq"));
}

QString boxName(int box) { return QStringLiteral("参数窗口第%1个数值框").arg(box + 1); }

const QString ColumnNeed = QStringLiteral("不是0到180之间的整数");

} // namespace

std::optional<int> columnOf(const QString &text)
{
    const std::optional<int> c = wholeNumber(text);
    // Columns run from 0 to 180 inclusive, so 181 and -1 are refused.
    if (!c || *c < 0 || *c > 180)
        return std::nullopt;
    return c;
}

std::optional<int> checkedColumn(Dialogs &dialogs, const QString &text, const QString &what)
{
    const std::optional<int> c = columnOf(text);
    if (!c)
        refuse(dialogs, what, text, ColumnNeed);
    return c;
}

std::optional<int> parameterColumn(ProgramState &st, Dialogs &dialogs, int box)
{
    return checkedColumn(dialogs, paramWindow(st).box(box).text(), boxName(box));
}

namespace {

// A box converted by convert, refused with need when the conversion fails.
template <typename Convert>
auto readBox(ProgramState &st, Dialogs &dialogs, int box, Convert convert, const QString &need)
{
    const QString text = paramWindow(st).box(box).text();
    const auto v = convert(text);
    // convert returns an optional, so one body serves both the int and the double readers.
    if (!v)
        refuse(dialogs, boxName(box), text, need);
    return v;
}

} // namespace

std::optional<int> parameterWholeNumber(ProgramState &st, Dialogs &dialogs, int box)
{
    return readBox(st, dialogs, box, wholeNumber, QStringLiteral("不是整数"));
}

std::optional<PiecePositions> parameterPiece(ProgramState &st, Dialogs &dialogs)
{
    const std::optional<int> first = parameterWholeNumber(st, dialogs, 1);
    if (!first)
        return std::nullopt;
    // The first position is checked before box 2 is read, so a bad box 1 hides any problem in box
    // 2.
    if (*first < 1) {
        refuse(dialogs, boxName(1), paramWindow(st).box(1).text(), QStringLiteral("小于1"));
        return std::nullopt;
    }
    const std::optional<int> last = parameterWholeNumber(st, dialogs, 2);
    if (!last)
        return std::nullopt;
    // last may equal first - 1, which selects an empty piece; with first 4, a last of 3 passes and
    // 2 is refused.
    if (*last < *first - 1) {
        refuse(dialogs, boxName(2), paramWindow(st).box(2).text(), QStringLiteral("比第2个数值框小1以上"));
        return std::nullopt;
    }
    return PiecePositions{*first, *last};
}

std::optional<double> parameterNumber(ProgramState &st, Dialogs &dialogs, int box)
{
    return readBox(
        st, dialogs, box, [](const QString &t) { return toDouble(t); }, QStringLiteral("不是数值"));
}

} // namespace tovaq
