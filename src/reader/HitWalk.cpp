#include "reader/HitWalk.h"

#include "platform/Numbers.h"
#include "platform/Strings.h"
#include "reader/HitDisplay.h"
#include "reader/LookUp.h"

namespace tovaq {

namespace {

struct WalkedArray {
    const TextArray *hits = nullptr; // nothing when the press was refused
    QColor colour;
    bool lookedUp = false; // filled again by a look-up, which switched the views itself
};

// The array of the selected mode. The English letter files and the page
// view's text are looked up again first, as the search does.
WalkedArray walkedArray(ProgramState &st, Dialogs &dialogs, const SearchFlavor &flavor)
{
    if (st.ui.option3.value())
        return {&st.filehits, HitColour::Text};
    if (st.ui.option1.value())
        return {&st.hanhits, HitColour::Chinese};
    if (!st.ui.option2.value())
        return {&st.texthits, HitColour::Text};
    const std::optional<DictionaryChoice> choice = englishChoice(st, dialogs);
    if (!choice)
        return {};
    if (choice->kind != DictionaryKind::EnglishIndex &&
        !collectEntries(st, dialogs, flavor, *choice, lcase(trimLeftBlanks(st.ui.queryBox().text()))))
        return {};
    return {&entriesOf(st, choice->kind), HitColour::English, choice->kind != DictionaryKind::EnglishIndex};
}

// The page view alone, unless a look-up has just shown it at its first hit.
void showPageView(ProgramState &st, const WalkedArray &walk)
{
    if (!walk.lookedUp)
        st.ui.showView(1);
}

} // namespace

void nextHit(ProgramState &st, Dialogs &dialogs, const SearchFlavor &flavor)
{
    const WalkedArray walk = walkedArray(st, dialogs, flavor);
    if (!walk.hits)
        return;
    showPageView(st, walk);
    showHit(st, *walk.hits, st.ni, walk.colour, flavor.highlightEvery);
    if (st.ui.pageView.text().isEmpty()) {
        emptyResultBox(st, dialogs, flavor.emptyResultTitle);
        return;
    }
    st.ni += 1;
    st.ui.countBox().setText(numberText(st.ni));
}

void previousHit(ProgramState &st, Dialogs &dialogs, const SearchFlavor &flavor)
{
    const WalkedArray walk = walkedArray(st, dialogs, flavor);
    if (!walk.hits)
        return;
    showPageView(st, walk);
    if (st.ni > 0) {
        showHit(st, *walk.hits, st.ni - 1, walk.colour, flavor.highlightEvery);
        st.ni -= 1;
        st.ui.countBox().setText(numberText(st.ni));
        emptyResultBox(st, dialogs, flavor.emptyResultTitle);
    }
    st.ui.countBox().setText(numberText(st.ni));
}

} // namespace tovaq
