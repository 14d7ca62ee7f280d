#include "console/EnterSearch.h"

#include "console/KeyPress.h"
#include "reader/ReaderButtons.h"
#include "reader/SearchFlavor.h"
#include "state/ProgramState.h"

namespace tovaq {

void enterSearch(KeyPress &press)
{
    ProgramState &st = press.st;
    st.ui.resultView.setVisible(false);
    st.ui.pageView.setSelColor(Qt::black);
    // Unlike the button, the key leaves the selection and the caret where the search put them.
    search(st, press.dialogs, enterKeyFlavor());
}

} // namespace tovaq
