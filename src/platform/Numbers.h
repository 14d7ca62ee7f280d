#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// Number reading and printing the way the program has always done it.
namespace tovaq {

// True when the text converts to a double: optional blanks, a sign, digits with
// at most one decimal point, an optional exponent, optional blanks.
bool isNumeric(const QString &s);

// The conversion behind isNumeric; nullopt when the text is no number.
std::optional<double> toDouble(const QString &s);

// The number a text stands for when that number prints as the very same text
// (numberText): "12345", "-5", "3.14", "0". A text with a leading zero
// ("007"), a changed form ("1.50", "1E3", "+5", " 5") or more than 15
// significant digits gives nullopt, so a text stored as this number never
// loses or changes a character.
std::optional<double> numberKeepingText(const QString &s);

// The leading-number read: blanks, tabs and line feeds are skipped anywhere,
// then an optional sign, digits, one point and an exponent are read as far as
// they go; no number at the start gives 0.
double leadingNumber(const QString &s);

// Rounds to the nearest integer, ties to the even one.
double roundHalfEven(double v);

// Integer conversion of a text or a number with half-to-even rounding; nullopt
// when the text is no number or the value lies outside the target range.
std::optional<std::int16_t> toInt16(const QString &s);
std::optional<std::int32_t> toInt32(const QString &s);
std::optional<std::int32_t> toInt32(double v);

// Prints a number as the program prints it: 8 gives "8", 3.5 gives "3.5",
// -0.25 gives "-0.25"; at most 15 significant digits; very large or very small
// magnitudes use the exponent form "1E+15", "1.5E-07".
QString numberText(double v);

// The number text of a value without an exponent: at most 15 significant
// digits, "0" before the point of a magnitude below 1, no trailing zeros:
// 0.00001 gives "0.00001", 1E+15 gives "1000000000000000".
QString plainNumberText(double v);

// The plain number text of fc rounded to at most two decimals. Values within
// floating-point noise of a thousandth or of a whole number count as that
// value, and a third decimal of 5 rounds away from zero: 2.675 gives "2.68",
// -0.125 gives "-0.13", 7.999999 gives "8".
QString wct(double fc);

// The plain number text of denz filled with blanks to 8 characters
// ("8.5     ", "0.00001 "), or the empty text when it has 8 characters or more.
QString wcnum(double denz);

} // namespace tovaq
