/*
 * Rewrites a formula's references for a fill offset. shiftFormula walks the text, copying quoted
 * runs whole and, at each position not preceded by a name character, asks movedReference to try
 * the cell, column-range and row-range forms in that order. Shift moves the relative parts and
 * gives an empty part when one leaves the sheet, which turns the whole reference into #REF!.
 */
#include "office/FormulaShift.h"

#include "office/CellRef.h"
#include "office/Worksheet.h"

#include <QRegularExpression>

namespace tovaq {

namespace {

// Case-insensitive base 26 with A = 1: "AB" gives 1 × 26 + 2 = 28.
int columnNumber(QStringView letters)
{
    int n = 0;
    for (QChar c : letters)
        n = n * 26 + (c.toUpper().unicode() - u'A' + 1);
    return n;
}

// A reference may only start after a character outside this set; in "LOG10(" the "G10" after "O"
// is never tried.
bool partOfName(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'.'; }

// One part of a reference: "$" kept as is, a relative number moved; 0 when
// the moved part leaves the sheet.
int moved(bool absolute, int value, int by, int limit)
{
    const int v = absolute ? value : value + by;
    return v >= 1 && v <= limit ? v : 0;
}

struct Shift {
    int rows, columns;

    // Empty when the row leaves the sheet; otherwise any dollar sign stays in front.
    QString row(const QString &dollar, const QString &digits) const
    {
        const int r = moved(!dollar.isEmpty(), digits.toInt(), rows, Worksheet::MaxRow);
        return r ? dollar + QString::number(r) : QString();
    }
    QString column(const QString &dollar, const QString &letters) const
    {
        const int c = moved(!dollar.isEmpty(), columnNumber(letters), columns, Worksheet::MaxColumn);
        return c ? dollar + columnName(c) : QString();
    }
};

// The reference forms, each to be met where no name goes on before or after it.
const QRegularExpression &cellForm()
{
    static const QRegularExpression r(
        QStringLiteral(R"((\$?)([A-Za-z]{1,3})(\$?)([0-9]{1,7})(?![A-Za-z0-9_(\[.!]))"));
    return r;
}
const QRegularExpression &columnsForm()
{
    static const QRegularExpression r(
        QStringLiteral(R"((\$?)([A-Za-z]{1,3}):(\$?)([A-Za-z]{1,3})(?![A-Za-z0-9_(\[.!]))"));
    return r;
}
const QRegularExpression &rowsForm()
{
    static const QRegularExpression r(
        QStringLiteral(R"((\$?)([0-9]{1,7}):(\$?)([0-9]{1,7})(?![A-Za-z0-9_(\[.!]))"));
    return r;
}

QRegularExpressionMatch matchAt(const QRegularExpression &form, const QString &s, qsizetype at)
{
    return form.match(s, at, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
}

// The moved reference at `at` and its length, or nothing when none starts there.
std::pair<QString, qsizetype> movedReference(const QString &f, qsizetype at, const Shift &shift)
{
    const QString refError = QStringLiteral("#REF!");
    if (const auto m = matchAt(cellForm(), f, at);
        m.hasMatch() && columnNumber(m.capturedView(2)) <= Worksheet::MaxColumn) {
        const QString c = shift.column(m.captured(1), m.captured(2)),
                      r = shift.row(m.captured(3), m.captured(4));
        // Either part off the sheet replaces the whole reference: "A1" filled one row up becomes
        // "#REF!".
        return {c.isEmpty() || r.isEmpty() ? refError : c + r, m.capturedLength()};
    }
    if (const auto m = matchAt(columnsForm(), f, at); m.hasMatch()) {
        const QString a = shift.column(m.captured(1), m.captured(2)),
                      b = shift.column(m.captured(3), m.captured(4));
        return {a.isEmpty() || b.isEmpty() ? refError : a + u':' + b, m.capturedLength()};
    }
    if (const auto m = matchAt(rowsForm(), f, at); m.hasMatch()) {
        const QString a = shift.row(m.captured(1), m.captured(2)),
                      b = shift.row(m.captured(3), m.captured(4));
        return {a.isEmpty() || b.isEmpty() ? refError : a + u':' + b, m.capturedLength()};
    }
    // A length of 0 tells the caller that no reference starts here.
    return {QString(), 0};
}

} // namespace

QString shiftFormula(const QString &formula, int rows, int columns)
{
    const Shift shift{rows, columns};
    QString out;
    out.reserve(formula.size());
    for (qsizetype i = 0; i < formula.size();) {
        const QChar c = formula[i];
        // In 'It''s'!A1 the doubled quote is stepped over two at a time, the sheet name is copied
        // as is, and A1 after "!" is still moved.
        if (c == u'"' || c == u'\'') {
            // A quoted text or sheet name, a doubled quote standing for one.
            qsizetype end = i + 1;
            while (end < formula.size() &&
                   !(formula[end] == c && (end + 1 >= formula.size() || formula[end + 1] != c)))
                end += formula[end] == c ? 2 : 1;
            out += QStringView(formula).mid(i, end + 1 - i);
            i = end + 1;
            continue;
        }
        if (i == 0 || !partOfName(formula[i - 1])) {
            const auto [reference, length] = movedReference(formula, i, shift);
            if (length > 0) {
                out += reference;
                i += length;
                continue;
            }
        }
        out += c;
        ++i;
    }
    return out;
}

} // namespace tovaq
