#pragma once

#include "platform/Dialogs.h"
#include "state/ProgramState.h"

#include <QColor>

// Showing one hit in the page view with the query highlighted, the box for an
// empty result and the closing step that ends every search and arrow click.
namespace tovaq {

namespace HitColour {
inline const QColor Text{102, 173, 0};      // paragraphs, sentences, the closing step
inline const QColor Chinese{173, 0, 0};     // the Chinese dictionary
inline const QColor English{102, 102, 173}; // the English dictionary, the page search
inline const QColor Page{20, 174, 0};       // "▼"
} // namespace HitColour

// A number held by the state as an index of a program-wide array: rounded
// half to even, -1 when it lies outside 0 to bound - 1.
qsizetype slotIndex(double v, qsizetype bound = HitSlots);

// The query as highlighted: the query box text without leading blanks, lower-cased.
QString highlightedQuery(ProgramState &st);

// Colours every occurrence of the query in the page view (ignoring case) and
// sets it to 32 points; unless every is set, an occurrence at the first
// character is left alone, and the search resumes one character after a
// coloured occurrence.
void highlightQuery(ProgramState &st, const QColor &colour, bool every = false);

// The page view shows the slot, highlighted when it holds text.
void showHit(ProgramState &st, const TextArray &hits, double slot, const QColor &colour, bool every = false);

// When the page view is empty: "查寻结果为空！", its answer kept in X.
void emptyResultBox(ProgramState &st, Dialogs &dialogs, const QString &title);

// Selection coloured, caret at 0.618 of the page view's text.
void closingStep(ProgramState &st);

// Shows the page view alone, as every counted hit does.
void switchToPageView(ProgramState &st);

// Tells the user that the hits past the array's last slot were not kept.
void hitLimitNotice(Dialogs &dialogs, const QString &title);

} // namespace tovaq
