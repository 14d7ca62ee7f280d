/*
 * Switches the main form between the reading and analysis layouts and toggles the designer window.
 * Each state is kept in a ProgramState flag that is 0 for off and -1 for on, and the buttons go by
 * those flags alone.
 */
#include "app/AnalysisLayout.h"

#include "app/Form1.h"
#include "app/SearchReset.h"

namespace tovaq {

namespace {

// Shows the analysis layout's controls, or the reading layout's.
void showLayout(Form1 &f, bool analysis)
{
    f.Command3->setVisible(analysis);
    // Only indices 1 to 3 of Command1 are switched; index 0 keeps its visibility in both layouts.
    for (int i : {1, 2, 3})
        f.Command1[static_cast<size_t>(i)]->setVisible(!analysis);
    // A selected option stays selected while hidden.
    for (QWidget *o : {f.Option1, f.Option2, f.Option3})
        o->setVisible(!analysis);
    for (QWidget *frame : {f.Frame1, f.Frame2, f.Frame3, f.Frame4})
        frame->setVisible(analysis);
}

} // namespace

void Command6_Click(Form1 &f)
{
    ProgramState &st = f.st;
    if (st.analysismode == 0) {
        st.analysismode = -1;
        f.Command6->setText(QStringLiteral("还原默认"));
        showLayout(f, true);
        return;
    }
    st.analysismode = 0;
    f.Command6->setText(QStringLiteral("数据分析"));
    showLayout(f, false);
    // Only the way back to reading runs the reset; entering analysis leaves the search state as it
    // was.
    searchReset(st);
}

void Command3_Click(ProgramState &st)
{
    if (st.designershown == 0) {
        st.designershown = -1;
        designer(st).setVisible(true);
    } else {
        st.designershown = 0;
        st.ui.designer.setVisible(false);
    }
}

} // namespace tovaq
