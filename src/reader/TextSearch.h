#pragma once

#include "state/ProgramState.h"
#include "platform/Dialogs.h"
#include "reader/SearchFlavor.h"

// The two searches of the whole-text view: by paragraphs between a separator
// typed into the count box, and by sentences between fixed end marks.
namespace tovaq {

// Whether the click goes on to the closing step.
enum class AfterSearch { ClosingStep, EndClick };

void paragraphSearch(ProgramState &st, Dialogs &dialogs, const SearchFlavor &flavor);
AfterSearch sentenceSearch(ProgramState &st, Dialogs &dialogs, const SearchFlavor &flavor);

// Stores the pieces of a scan from slot 0 on; a piece equal in place to the
// one before shares its text.
void storePieces(TextArray &hits, const QString &text, const ScanResult &scan);
// Takes a scan's count into nna, shows the page view once an occurrence was
// counted and stores the pieces; tells the user when some were left out.
void storeScan(ProgramState &st, Dialogs &dialogs, const SearchFlavor &flavor, TextArray &hits,
               const QString &text, const ScanResult &scan);

} // namespace tovaq
