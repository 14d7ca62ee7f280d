/*
 * Walks the occurrences the reader highlights, either all of them or with the reader's skips, and
 * marks each one by moving the view's selection onto it.
 */
#include "reader/Highlight.h"

#include "platform/Finder.h"
#include "platform/Strings.h"

#include "reader/TextScan.h"


namespace tovaq {

void forEachHighlight(const QString &hay, const QString &needle, const std::function<void(qsizetype)> &visit,
                      bool every)
{
    if (needle.isEmpty())
        return;
    if (every) {
        for (const qsizetype found : findAll(hay, needle))
            visit(found + 1);
        return;
    }
    const Finder matcher(needle, Compare::CaseKept);
    // k is the 1-based position the next search starts from.
    qsizetype k = 1;
    while (k <= hay.size()) {
        const qsizetype found = matcher.next(hay, k - 1);
        if (found < 0)
            return;
        const qsizetype rgn = found + 1;
        if (rgn > 1) {
            visit(rgn);
            // Example: "ab" found at index 4 (position 5) sets k to 7, then to 8, so the search
            // resumes at index 7. Index 6, just after the occurrence, is never a start.
            k = rgn + needle.size();
        }
        ++k;
    }
}

void markOccurrence(ViewModel &view, qsizetype position, qsizetype length, const QColor &colour)
{
    view.setSelStart(position - 1);
    view.setSelLength(length);
    view.setSelColor(colour);
    view.setSelFontSize(32);
}

} // namespace tovaq
