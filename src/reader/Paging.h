#pragma once

#include "platform/Dialogs.h"
#include "state/ProgramState.h"

#include <optional>

// Opening a text into the whole-text view, cutting it into pages and paging
// through them.
namespace tovaq {

// The largest page size: the largest text read holds fewer characters.
constexpr double MaxPageSize = 268435456;

// The page-size box as a usable page size (a whole number from 1 to
// MaxPageSize), or the refusal to show.
struct PageSize {
    double size = 0;
    QString refusal; // empty when the size is usable
};
PageSize pageSize(ProgramState &st);

// Cuts the text into pages of the given size: pages 0 to yna, the last the
// rest. Returns false, changing nothing, when more pages than the array holds
// would be needed.
bool cutText(ProgramState &st, const QString &text, double size);

// The cut of the paging buttons: the whole-text view's text at the page-size
// box's size. Shows a refusal and returns false when it cannot run.
bool cutPages(ProgramState &st, Dialogs &dialogs);

// "打开": the open dialog, the text into the whole-text view, the pages.
// Returns false, having changed nothing, when no text was opened.
bool openText(ProgramState &st, Dialogs &dialogs);

// "◆◆●", "●◆◆" (without the page search) and "▼".
void previousPage(ProgramState &st, Dialogs &dialogs);
// Steps 1 and 2 of "●◆◆", shared with the page search; false when refused.
bool nextPageStart(ProgramState &st, Dialogs &dialogs);
void nextPage(ProgramState &st, Dialogs &dialogs);
void goToPage(ProgramState &st, Dialogs &dialogs);

} // namespace tovaq
