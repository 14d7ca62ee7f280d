#include "tables/NumberHelpers.h"

#include "platform/CodePage.h"
#include "platform/Dialogs.h"
#include "platform/Numbers.h"
#include "platform/Strings.h"
#include "state/ProgramState.h"

#include <cmath>
#include <limits>
#include <vector>

namespace tovaq {

double sntime(const QString &ntime)
{
    const qsizetype p1 = instr(ntime, QStringLiteral(":"));
    const qsizetype p2 = p1 > 0 ? instr(p1 + 1, ntime, QStringLiteral(":")) : 0;
    if (p1 < 2 || p2 == 0)
        return 0;
    const QString hours = p1 == 2 ? mid(ntime, 1, 1) : mid(ntime, p1 - 2, 2);
    const QString minutes = mid(ntime, p2 - 2, 2);
    const QString seconds = mid(ntime, p2 + 1, 2);
    return 3600 * leadingNumber(hours) + 60 * leadingNumber(minutes) + leadingNumber(seconds);
}

std::optional<double> ccnn(const QString &ddmm)
{
    if (ddmm.isEmpty())
        return 0.0;
    return toDouble(ddmm);
}

namespace {

bool isPlain(int code) { return code > 0 && code < 128; }

double clampKey(double key)
{
    if (std::isnan(key))
        return 0;
    if (std::isinf(key))
        return std::copysign(std::numeric_limits<double>::max(), key);
    return key;
}

// base^k (base 2 or 10) as std::pow gives it, from a table of the powers
// keys use; others from std::pow itself.
double power(double base, qsizetype k)
{
    constexpr qsizetype Most = 350;
    static const std::vector<double> tens = [] {
        std::vector<double> t(2 * Most + 1);
        for (qsizetype j = -Most; j <= Most; ++j)
            t[static_cast<size_t>(j + Most)] = std::pow(10.0, static_cast<double>(j));
        return t;
    }();
    static const std::vector<double> twos = [] {
        std::vector<double> t(Most + 1);
        for (qsizetype j = 0; j <= Most; ++j)
            t[static_cast<size_t>(j)] = std::pow(2.0, static_cast<double>(j));
        return t;
    }();
    if (base == 10 && k >= -Most && k <= Most)
        return tens[static_cast<size_t>(k + Most)];
    if (base == 2 && k >= 0 && k <= Most)
        return twos[static_cast<size_t>(k)];
    return std::pow(base, static_cast<double>(k));
}

// Sum of code(i) x base^(e - i) for i from s to e (1-based), added in that
// order; characters past the end of the text count 0.
double weightedCodes(const PageTable &codes, QStringView text, qsizetype s, qsizetype e, double base)
{
    double key = 0;
    for (qsizetype i = s; i <= e && i <= text.size(); ++i)
        key += codes.code(text[i - 1]) * power(base, e - i);
    return key;
}

// The base-10 key of a text too long for the sum to stay in range: the sum is
// taken scaled down by 10^(L - 1), so its sign is that of the exact key even
// where the terms of the plain sum overflow with both signs and cancel.
double scaledDecimalKey(const PageTable &codes, QStringView text)
{
    double scaled = 0;
    for (qsizetype i = 0; i < text.size(); ++i)
        scaled += codes.code(text[i]) * power(10, -i);
    return scaled * power(10, text.size() - 1);
}

// Whether a text reads as a number (isNumeric), the plain cases decided
// without converting it: ASCII digits alone (too few to overflow) are a
// number, a text without any is none.
bool numeric(QStringView text)
{
    bool anyDigit = false, onlyDigits = true;
    for (const QChar c : text) {
        const bool digit = c >= u'0' && c <= u'9';
        anyDigit = anyDigit || digit;
        onlyDigits = onlyDigits && digit;
    }
    if (!anyDigit)
        return false;
    if (onlyDigits && text.size() <= 300)
        return true;
    return isNumeric(QString::fromRawData(text.data(), text.size()));
}

} // namespace

double sunnum(QStringView moon) { return sunnum(moon, pageTable()); }

double sunnum(QStringView moon, const PageTable &codes)
{
    const qsizetype L = moon.size();
    if (L == 0)
        return 0;
    if (numeric(moon) || numeric(moon.left(3))) {
        const double key = weightedCodes(codes, moon, 1, L, 10);
        return clampKey(std::isfinite(key) ? key : scaledDecimalKey(codes, moon));
    }
    qsizetype s = 0, e = 0;
    for (qsizetype k = 1; k <= L; ++k) {
        if (!isPlain(codes.code(moon[k - 1]))) {
            s = 1;
            e = L > 12 ? 8 : L >= 7 ? 6 : L >= 4 ? 4 : 2;
        } else if (k < L) {
            s = k;
            e = std::min<qsizetype>(L, 18);
            break;
        }
    }
    if (s == 0)
        return 0;
    return clampKey(weightedCodes(codes, moon, s, e, 2));
}

QString dsx(ProgramState &st, Dialogs &dialogs, QString &da)
{
    const qsizetype n = da.size();
    if (n < 8) {
        dialogs.message(QStringLiteral("第 ") + numberText(st.dsxrow) +
                            QStringLiteral("   行，时间格式字段长度异常，dan为:") +
                            numberText(static_cast<double>(n)) + QStringLiteral("  。"),
                        OkOnly, QString());
        return QStringLiteral("error");
    }
    static const QString separators = QStringLiteral("-./\\");
    bool hasSeparator = false;
    for (QChar c : separators)
        hasSeparator = hasSeparator || da.contains(c);
    if (!hasSeparator)
        da = da.left(4) + u'-' + da.mid(4, 2) + u'-' + da.mid(6);
    QString result = da;
    for (QChar c : {QChar(u'.'), QChar(u'/'), QChar(u'\\')})
        result.replace(c, u'-');
    return result;
}

double min2to1(double minpa, double minpb) { return minpa < minpb ? minpa : minpb; }

} // namespace tovaq
