#pragma once

#include <QString>

// String helpers with the semantics the program's users know from its first
// version: positions are 1-based, lengths count UTF-16 units, and out-of-range
// arguments clip instead of failing.
namespace tovaq {

// Removes blanks (U+0020) only; tabs and line ends stay.
QString trimBlanks(const QString &s);
QString trimLeftBlanks(const QString &s);
QString trimRightBlanks(const QString &s);

// 1-based position of needle in hay, searching from start; 0 when absent.
// An empty needle is found at start (when start lies within hay or just past it).
qsizetype instr(qsizetype start, const QString &hay, const QString &needle);
inline qsizetype instr(const QString &hay, const QString &needle) { return instr(1, hay, needle); }
// 1-based position of the last needle that begins at or before start (-1: the end).
qsizetype instrRev(const QString &hay, const QString &needle, qsizetype start = -1);

// Substring from 1-based start, clipped at both ends; length < 0 means "to the end".
QString mid(const QString &s, qsizetype start, qsizetype length = -1);
QString left(const QString &s, qsizetype n);
QString right(const QString &s, qsizetype n);

// The lower-case form of every UTF-16 unit, indexed by the unit: what lcase
// makes of it.
const char16_t *lowerUnits();
inline char16_t lowerUnit(char16_t u) { return lowerUnits()[u]; }
// Writes text lower-cased as lcase makes it at `to` (text.size() units).
void lowerCaseUnits(QStringView text, char16_t *to);

// Lower-cases each UTF-16 unit on its own, so the length never changes.
QString lcase(const QString &s);
QString ucase(const QString &s);

} // namespace tovaq
