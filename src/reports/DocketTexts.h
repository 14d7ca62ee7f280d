#pragma once

#include <QString>

// Small text helpers of the dockets.
namespace tovaq {

// A date text for a docket: an undivided yyyymmdd becomes yyyy-mm-dd (the
// caller's text is rewritten so); then ".", "/" and "\" are removed, "-"
// stays. yyyy/mm/dd gives yyyymmdd, yyyy.m.d gives yyyymd. A text without
// separators shorter than 6 characters stays as it is.
QString xsd(QString &da);

// One number out of a pair "a/b": a when a does not begin with "0", else b; a
// text without "/" comes back unchanged.
QString telecall(const QString &tcalls);

// Whether a text is a pair of numbers "a/b" as telecall cuts it: one "/" with
// digits on both sides (blanks, "-", "+", "(" and ")" allowed among them), so
// a date such as 2016/09/22 is no pair.
bool isNumberPair(const QString &text);

// The trimmed text filled with blanks to a display width of tzna columns: a
// character of the code page's single-byte range counts 1, any other 2. The
// caller's text is replaced by its trimmed form.
QString tiaozhen(QString &tzs, double tzna);

} // namespace tovaq
