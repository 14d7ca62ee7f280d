#include "app/SearchReset.h"

namespace tovaq {

void emptyResultHits(ProgramState &st)
{
    // Only slots a search wrote cost anything, so typing stays instant after a
    // search with a million hits.
    const auto upTo = static_cast<qsizetype>(st.nna);
    for (TextArray *a : {&st.enghits, &st.engidxhits, &st.hanhits, &st.filehits})
        a->clear(0, upTo);
}

void searchReset(ProgramState &st)
{
    st.ui.showView(2);
    st.ui.text1[0]->setVisible(false);
    st.bo = false;
    st.printfolderlocked = 0;
    st.disp = true;
    st.boyong = false;
    st.comp = false;
    st.escboo = false;
    st.subtraction = false;
    // The console's print switch and sentence cursor start again with the rest.
    st.printboo = true;
    st.mmi = 0;
    for (OptionModel *o : {&st.ui.option1, &st.ui.option2, &st.ui.option3})
        o->setValue(false);
    st.ni = 0;
    st.mi = 0;
    emptyResultHits(st);
}

void Text1_Change(ProgramState &st, int index)
{
    if (index != 1)
        return;
    st.mi = 0;
    st.ni = 0;
    st.bo = false;
    emptyResultHits(st);
}

void Text1_DblClick(ProgramState &st, int index)
{
    if (index == 1 || index == 4 || index == 2)
        st.ui.text1[static_cast<size_t>(index)]->setText(QString());
}

} // namespace tovaq
