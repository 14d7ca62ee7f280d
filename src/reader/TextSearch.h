#pragma once

#include "platform/Dialogs.h"
#include "reader/SearchFlavor.h"
#include "state/ProgramState.h"

// The two searches of the whole-text view: by paragraphs between a separator
// typed into the count box, and by sentences between fixed end marks.
namespace tovaq {

// Whether the click goes on to the closing step.
enum class AfterSearch { ClosingStep, EndClick };

void paragraphSearch(ProgramState &st, Dialogs &dialogs, const SearchFlavor &flavor);
AfterSearch sentenceSearch(ProgramState &st, Dialogs &dialogs, const SearchFlavor &flavor);

// Whether the pieces are stored as they stand in the text or lower-cased.
enum class PieceCase { AsInText, Lowered };

// Stores the pieces of a scan from slot 0 on; a piece equal in place to the
// one before shares its text.
void storePieces(TextArray &hits, const QString &text, const ScanResult &scan,
                 PieceCase pieceCase = PieceCase::AsInText);
// Takes a scan's count into nna, shows the page view once an occurrence was
// counted and stores the pieces; tells the user when some were left out.
void storeScan(ProgramState &st, Dialogs &dialogs, const SearchFlavor &flavor, TextArray &hits,
               const QString &text, const ScanResult &scan, PieceCase pieceCase = PieceCase::AsInText);

} // namespace tovaq
