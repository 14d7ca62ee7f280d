#pragma once

#include "state/ProgramState.h"
#include "platform/Dialogs.h"

// The page search of "●◆◆" with "查寻文件" selected: it stops at each page that
// holds the query (case kept), highlights its hits and collects the code text
// before each hit into betweensousuo.txt.
namespace tovaq {

// A character of a code text: digits, ";", "@" to "z" (ASCII only). The scan
// back from a hit does not take "]" for one; the cut at the front does.
bool isCodeCharacter(QChar c, bool bracketCounts);

// The position (1-based) of the nearest character at or before the query's
// first occurrence in s that is no code character; 1 when there is none.
qsizetype sousss(const QString &s, const QString &query);
// The characters of s after its first character that is no code character.
QString sousss1(const QString &s);

// The line collected for a hit at the 1-based position rgn of text, with j
// characters of window before it; empty when nothing is collected.
QString codeTextBefore(const QString &text, qsizetype rgn, qsizetype j, const QString &query);

void pageSearch(ProgramState &st, Dialogs &dialogs);

} // namespace tovaq
