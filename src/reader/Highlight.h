#pragma once

#include "state/ViewModel.h"

#include <QColor>
#include <QString>

#include <functional>

namespace tovaq {

// The occurrences of needle in hay that the highlighting loop of the reader
// reaches, as 1-based positions: every occurrence but one at the first
// character, the search resuming one character after each reached occurrence
// (so one that begins right after it is skipped). Compared exactly; callers
// lower-case both sides to ignore case. With every set, each occurrence is
// reached.
void forEachHighlight(const QString &hay, const QString &needle, const std::function<void(qsizetype)> &visit,
                      bool every = false);

// Selects length characters from the 1-based position, colours them and sets
// them to 32 points; the selection stays on them.
void markOccurrence(ViewModel &view, qsizetype position, qsizetype length, const QColor &colour);

} // namespace tovaq
