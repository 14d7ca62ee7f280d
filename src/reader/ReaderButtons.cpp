/*
 * Dispatches the reader's buttons, options and the right-button paste on the query and count boxes
 * to the paging, search, hit-walk and save routines. Each reader button press except a failed or
 * cancelled open first hides the result view and sets the selection colour to black; searches and
 * hit steps end in closingStep unless the sentence search reports otherwise.
 */
#include "reader/ReaderButtons.h"

#include "platform/TextFiles.h"
#include "reader/HitDisplay.h"
#include "reader/HitWalk.h"
#include "reader/LookUp.h"
#include "reader/PageSearch.h"
#include "reader/Paging.h"
#include "reader/SaveResults.h"
#include "reader/TextSearch.h"

namespace tovaq {

bool search(ProgramState &st, Dialogs &dialogs, const SearchFlavor &flavor)
{
    if (st.ui.option3.value())
        return sentenceSearch(st, dialogs, flavor) == AfterSearch::ClosingStep;
    if (st.ui.option1.value() || st.ui.option2.value())
        lookUp(st, dialogs, flavor);
    else
        paragraphSearch(st, dialogs, flavor);
    return true;
}

namespace {

void readerButtonStart(ProgramState &st)
{
    st.ui.resultView.setVisible(false);
    st.ui.pageView.setSelColor(Qt::black);
}

} // namespace

void Command1_Click(ProgramState &st, Dialogs &dialogs, int index)
{
    // An open that fails or is cancelled leaves every view as it was.
    if (index == 0) {
        if (openText(st, dialogs))
            readerButtonStart(st);
        return;
    }
    readerButtonStart(st);
    // Hit steps always close and saving never does; search decides for itself below.
    bool closing = index == 2 || index == 3;
    switch (index) {
    case 1: closing = search(st, dialogs, readerButtonFlavor()); break;
    case 2: nextHit(st, dialogs, readerButtonFlavor()); break;
    case 3: previousHit(st, dialogs, readerButtonFlavor()); break;
    case 4: saveResults(st, dialogs); break;
    default: break;
    }
    if (closing)
        closingStep(st);
}

void Command2_Click(ProgramState &st, Dialogs &dialogs, int index)
{
    st.ui.pageView.setSelColor(Qt::black);
    switch (index) {
    case 8: goToPage(st, dialogs); break;
    case 0: previousPage(st, dialogs); break;
    case 1:
        // nextPageStart may set the box to -1 before either continuation reads it.
        if (!nextPageStart(st, dialogs))
            break;
        if (st.ui.option3.value())
            pageSearch(st, dialogs);
        else
            nextPage(st, dialogs);
        break;
    default: break;
    }
}

void Option1_Click(ProgramState &st) { st.ni = 0; }
void Option2_Click(ProgramState &st) { st.ni = 0; }

void Option3_Click(ProgramState &st)
{
    st.mi = 0;
    st.bo = false;
}

void Text1_MouseDown(ProgramState &st, int index, int button, const std::function<void()> &showMenu)
{
    if (button != 2 || (index != 1 && index != 2))
        return;
    showMenu();
    (index == 1 ? st.text1b2 : st.text2b2) = true;
}

void Text1_MouseUp(ProgramState &st, int index, const QString &clipboardText)
{
    if (index != 1 && index != 2)
        return;
    bool &armed = index == 1 ? st.text1b2 : st.text2b2;
    if (!armed)
        return;
    st.ui.text1[static_cast<size_t>(index)]->setSelText(withCrLf(clipboardText));
    // Disarming means a later release without a new right press pastes nothing.
    armed = false;
}

} // namespace tovaq
