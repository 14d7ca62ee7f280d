#pragma once

#include "state/ProgramState.h"
#include "platform/Dialogs.h"
#include "reader/Dictionary.h"
#include "reader/SearchFlavor.h"

// The dictionary look-ups of the search button (and the arrows of the English
// letter files, which look up again at every press).
namespace tovaq {

// The hit array that a dictionary's entries go to.
TextArray &entriesOf(ProgramState &st, DictionaryKind kind);

// The dictionary an English query reads; refuses (with the box "查寻条件为空")
// a query box that is empty or holds only blanks. Nothing when refused.
std::optional<DictionaryChoice> englishChoice(ProgramState &st, Dialogs &dialogs);

// Reads the dictionary (the page view's text when no file is chosen), counts
// its head words into nna and stores their entries from slot 0 on. A file
// that cannot be read is reported, and nothing changes. Returns false then.
bool collectEntries(ProgramState &st, Dialogs &dialogs, const SearchFlavor &flavor,
                    const DictionaryChoice &choice, const QString &query);

// "查寻" with "现代汉语" or "牛津英语" selected.
void lookUp(ProgramState &st, Dialogs &dialogs, const SearchFlavor &flavor);

} // namespace tovaq
