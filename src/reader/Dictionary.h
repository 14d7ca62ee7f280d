#pragma once

#include "reader/TextScan.h"

#include <QString>

// The dictionary files and how their entries are found: an occurrence of the
// query is a head word when the few characters before it hold the end of the
// entry before ("?" CR LF, "!" CR LF or the file's end mark and CR LF); its
// entry runs up to the next end mark.
namespace tovaq {

struct HeadWordRules {
    qsizetype window;        // characters before an occurrence that are looked at
    bool trimWindow;         // trailing blanks of that window are left out
    qsizetype firstPosition; // occurrences before this 1-based position are never head words
    QChar mark;              // the end mark of an entry
    qsizetype base;          // where an entry starts, counted back from the occurrence
    qsizetype markLead = 0;  // characters more in front when the entry before ends with the mark
};

// "现代汉语词典.txt": entries end in "。", the entry starts with the CR LF after the mark.
inline const HeadWordRules ChineseRules{10, true, 12, QChar(u'。'), 10};
// "牛津字典hY.TXT": entries end in ".", the entry starts with the mark before it.
inline const HeadWordRules IndexRules{249, false, 250, QChar(u'.'), 250};
// "牛津字典A.TXT" to "牛津字典Z.TXT": after the mark the entry starts at its head
// word's line, the head word's first character included.
inline const HeadWordRules LetterRules{35, true, 36, QChar(u'.'), 32, 1};

// How far after a head word the end of its entry is looked for.
inline constexpr qsizetype EntryLookAhead = 10000;

// The entries of the head words that equal query in matched (the text as
// scanned: lower-cased where case is ignored; entries keep the same places in
// the text as written). A head word at the very start of the text, after
// blanks only, is found too; its entry starts at the text's start.
ScanResult findEntries(const QString &matched, const QString &query, const HeadWordRules &rules,
                       qsizetype limit);

// Which dictionary a look-up reads.
enum class DictionaryKind { Chinese, EnglishIndex, EnglishLetter, PageText };

struct DictionaryChoice {
    DictionaryKind kind;
    QString file; // in the program folder; empty for the page view's text
};

DictionaryChoice chineseDictionary();
// The English file for a lower-cased query: the index file for a first
// character whose code is below 41 (every Chinese character among them), the
// letter file for "a" to "z", none (the page view's text) otherwise.
DictionaryChoice englishDictionary(const QString &query);

const HeadWordRules &rulesOf(DictionaryKind kind);
// The letter files and the page view's text are matched without regard to case.
bool ignoresCase(DictionaryKind kind);

} // namespace tovaq
