/*
 * Shows the hit held in a slot of a hit array in the page view and highlights the query in it. It
 * also provides the result boxes and the closing step that surround each hit.
 */
#include "reader/HitDisplay.h"

#include "platform/Numbers.h"
#include "platform/Strings.h"
#include "reader/Highlight.h"

#include <cmath>

namespace tovaq {

qsizetype slotIndex(double v, qsizetype bound)
{
    const double r = roundHalfEven(v);
    // NaN, infinities and negatives all give -1, and the upper bound check keeps the cast within
    // range.
    if (!std::isfinite(r) || r < 0 || r >= static_cast<double>(bound))
        return -1;
    return static_cast<qsizetype>(r);
}

QString highlightedQuery(ProgramState &st) { return lcase(trimLeftBlanks(st.ui.queryBox().text())); }

void highlightQuery(ProgramState &st, const QColor &colour, bool every)
{
    st.rgs = highlightedQuery(st);
    ViewModel &view = st.ui.pageView;
    const QString lower = view.lowerText();
    forEachHighlight(
        lower, st.rgs,
        [&](qsizetype rgn) {
            // Each occurrence overwrites rgn and the selection, so the last occurrence highlighted
            // is the one that stays in rgn and stays selected.
            st.rgn = static_cast<double>(rgn);
            markOccurrence(view, rgn, st.rgs.size(), colour);
        },
        every);
}

void showHit(ProgramState &st, const TextArray &hits, double slot, const QColor &colour, bool every)
{
    st.ui.pageView.setText(hits.at(slotIndex(slot, hits.bound())));
    if (!st.ui.pageView.text().isEmpty())
        highlightQuery(st, colour, every);
}

void emptyResultBox(ProgramState &st, Dialogs &dialogs, const QString &title)
{
    if (st.ui.pageView.text().isEmpty())
        st.X = dialogs.message(QStringLiteral("查寻结果为空！"), OkOnly, title);
}

void closingStep(ProgramState &st)
{
    ViewModel &view = st.ui.pageView;
    view.setSelColor(HitColour::Text);
    // Example: a page of 100 characters puts the caret at 61.
    view.setSelStart(static_cast<qsizetype>(std::floor(static_cast<double>(view.text().size()) * 0.618)));
}

void switchToPageView(ProgramState &st)
{
    st.ui.text1[0]->setVisible(false);
    st.ui.showView(1);
}

void hitLimitNotice(Dialogs &dialogs, const QString &title)
{
    dialogs.message(QStringLiteral("查寻结果超过1000001条，只保存了前1000001条！"), OkOnly | Information,
                    title);
}

} // namespace tovaq
