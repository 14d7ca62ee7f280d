#include "reports/DesignerBoxNames.h"

namespace tovaq {

namespace {

// Pairs 0 to 27 stand in the static frame, 28 to 49 in the dynamic one, two
// pairs (a row of four boxes) to a row.
constexpr int StaticPairs = 28;

QString coordinateName(int k, int place, const QString &holds)
{
    const bool stat = k < StaticPairs;
    const int row = (stat ? k : k - StaticPairs) / 2 + 1;
    return QStringLiteral("%1第%2行左起第%3个框（%4）")
        .arg(stat ? QStringLiteral("静态") : QStringLiteral("动态"))
        .arg(row)
        .arg(place)
        .arg(holds);
}

} // namespace

QString text1Name(int k)
{
    return coordinateName(k, 1 + k % 2,
                          k % 2 == 0 ? QStringLiteral("EXCELB表的行") : QStringLiteral("EXCELB表的列"));
}

QString text2Name(int k)
{
    return coordinateName(k, 3 + k % 2, k % 2 == 0 ? QStringLiteral("SUF的I") : QStringLiteral("SUF的J"));
}

QString text3Name() { return QStringLiteral("query框"); }

QString text4Name() { return QStringLiteral("“1”框"); }

} // namespace tovaq
