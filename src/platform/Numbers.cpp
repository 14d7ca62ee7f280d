#include "platform/Numbers.h"

#include <cmath>
#include <limits>

namespace tovaq {

namespace {

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Scans [sign] digits [. digits] [e|E [sign] digits] from i; returns the end
// position, or -1 when no digit was read in the mantissa. An exponent mark
// without digits ends the number before it when lenient, else fails it.
qsizetype scanNumber(const QString &s, qsizetype i, bool lenient = false)
{
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
        ++i;
    qsizetype digits = 0;
    while (i < s.size() && isDigit(s[i]))
        ++i, ++digits;
    if (i < s.size() && s[i] == u'.') {
        ++i;
        while (i < s.size() && isDigit(s[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return -1;
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < s.size() && (s[j] == u'+' || s[j] == u'-'))
            ++j;
        qsizetype expDigits = 0;
        while (j < s.size() && isDigit(s[j]))
            ++j, ++expDigits;
        if (expDigits > 0)
            i = j;
        else if (!lenient)
            return -1;
    }
    return i;
}

} // namespace

std::optional<double> toDouble(const QString &s)
{
    qsizetype i = 0;
    while (i < s.size() && s[i] == u' ')
        ++i;
    const qsizetype begin = i;
    const qsizetype end = scanNumber(s, i);
    if (end < 0)
        return std::nullopt;
    for (qsizetype k = end; k < s.size(); ++k)
        if (s[k] != u' ')
            return std::nullopt;
    bool ok = false;
    const double v = s.mid(begin, end - begin).toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

bool isNumeric(const QString &s) { return toDouble(s).has_value(); }

std::optional<double> numberKeepingText(const QString &s)
{
    const std::optional<double> v = toDouble(s);
    return v && numberText(*v) == s ? v : std::nullopt;
}

double leadingNumber(const QString &s)
{
    QString compact;
    compact.reserve(s.size());
    for (QChar c : s)
        if (c != u' ' && c != u'\t' && c != u'\n')
            compact.append(c);
    // An exponent without digits ("12e") still gives the mantissa.
    const qsizetype end = scanNumber(compact, 0, true);
    if (end < 0)
        return 0;
    const double v = compact.left(end).toDouble();
    return std::isfinite(v) ? v : 0;
}

double roundHalfEven(double v) { return std::nearbyint(v); }

std::optional<std::int32_t> toInt32(double v)
{
    const double r = roundHalfEven(v);
    if (!std::isfinite(r) || r < std::numeric_limits<std::int32_t>::min() ||
        r > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(r);
}

std::optional<std::int32_t> toInt32(const QString &s)
{
    const auto d = toDouble(s);
    return d ? toInt32(*d) : std::nullopt;
}

std::optional<std::int16_t> toInt16(const QString &s)
{
    const auto v = toInt32(s);
    if (!v || *v < std::numeric_limits<std::int16_t>::min() || *v > std::numeric_limits<std::int16_t>::max())
        return std::nullopt;
    return static_cast<std::int16_t>(*v);
}

QString numberText(double v)
{
    if (v == 0)
        return QStringLiteral("0");
    const double a = std::fabs(v);
    if (a >= 1e15 || a < 1e-4) {
        // Mantissa with up to 15 significant digits, exponent with sign and two digits at least.
        QString t = QString::number(v, 'E', 14);
        const qsizetype e = t.indexOf(u'E');
        QString mant = t.left(e);
        QString exp = t.mid(e + 1);
        if (mant.contains(u'.')) {
            while (mant.endsWith(u'0'))
                mant.chop(1);
            if (mant.endsWith(u'.'))
                mant.chop(1);
        }
        const QChar sign = exp[0];
        QString digits = exp.mid(1);
        while (digits.size() > 2 && digits.startsWith(u'0'))
            digits.remove(0, 1);
        return mant + u'E' + sign + digits;
    }
    QString t = QString::number(v, 'g', 15);
    if (t.contains(u'e')) // 'g' may still choose the exponent near the bounds
        t = QString::number(v, 'f', 15 - static_cast<int>(std::floor(std::log10(a))) - 1);
    if (t.contains(u'.')) {
        while (t.endsWith(u'0'))
            t.chop(1);
        if (t.endsWith(u'.'))
            t.chop(1);
    }
    return t;
}

QString plainNumberText(double v)
{
    if (v == 0 || !std::isfinite(v))
        return numberText(v);
    // "d.dddddddddddddde+x": the 15 significant digits and the exponent.
    const QString e = QString::number(std::fabs(v), 'e', 14);
    const qsizetype mark = e.indexOf(u'e');
    QString digits = e.left(1) + e.mid(2, mark - 2);
    const int exponent = e.mid(mark + 1).toInt();
    while (digits.size() > 1 && digits.endsWith(u'0'))
        digits.chop(1);
    QString t;
    if (exponent < 0)
        t = QStringLiteral("0.") + QString(-exponent - 1, u'0') + digits;
    else if (digits.size() <= exponent + 1)
        t = digits + QString(exponent + 1 - digits.size(), u'0');
    else
        t = digits.left(exponent + 1) + u'.' + digits.mid(exponent + 1);
    return v < 0 ? u'-' + t : t;
}

QString wct(double fc)
{
    const double v = std::fabs(fc);
    // Thousandths, pulled onto the nearest one (or whole number) when v lies
    // within floating-point noise of it; counted as a whole number from here on
    // so the noise cannot come back in the rounding below.
    const double k = std::floor(v * 1000);
    const double a = std::fabs(v * 1000 - k);
    double thousandths = a > 0.99988 ? k + 1 : k;
    const double snapped = a < 0.00002 || a > 0.99988 ? thousandths / 1000 : v;
    const double w = std::floor(snapped);
    const double b = std::fabs(snapped - w);
    if (b < 0.000001)
        thousandths = w * 1000;
    else if (b > 0.999998477)
        thousandths = (w + 1) * 1000;
    double hundredths = std::floor(thousandths / 10);
    if (thousandths - 10 * hundredths >= 5)
        hundredths += 1;
    const double rounded = hundredths / 100;
    return plainNumberText(fc < 0 ? -rounded : rounded);
}

QString wcnum(double denz)
{
    const QString s = plainNumberText(denz);
    return s.size() >= 8 ? QString() : s.leftJustified(8, u' ');
}

} // namespace tovaq
