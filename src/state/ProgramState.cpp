/*
 * Builds the main window's control models and gives access to the parameter and designer windows
 * once they are loaded. The constructor makes the six text boxes with their design texts, names
 * the views and joins the three options into one exclusive group. paramWindow copies the parameter
 * boxes into the state's scalars only when ensureLoaded reports true.
 */
#include "state/ProgramState.h"

#include "platform/Numbers.h"

namespace tovaq {

MainControls::MainControls()
{
    static const char *const designTexts[6] = {"Text1", "Text1", "Text1", "Text1", "页数", "1000"};
    for (int i = 0; i < 6; ++i)
        text1[static_cast<size_t>(i)] = std::make_unique<TextBoxModel>(QStringLiteral("Text1_%1").arg(i),
                                                                       QString::fromUtf8(designTexts[i]));
    pageView.setText(QStringLiteral("RichTextBox1"));
    wholeView.setText(QStringLiteral("RichTextBox2"));
    wholeView.setVisible(true);
    // Option buttons of one group exclude each other.
    OptionModel *group[3] = {&option1, &option2, &option3};
    for (OptionModel *o : group)
        QObject::connect(o, &OptionModel::valueChanged, o, [o, group](bool on) {
            // Turning an option off clears nothing, so the setValue(false) calls below do not set
            // off further clearing.
            if (!on)
                return;
            for (OptionModel *other : group)
                if (other != o)
                    other->setValue(false);
        });
}

void MainControls::showView(int which)
{
    // A value other than 1, 2 or 3 hides all three views.
    pageView.setVisible(which == 1);
    wholeView.setVisible(which == 2);
    resultView.setVisible(which == 3);
}

ParamWindowModel &paramWindow(ProgramState &st)
{
    ParamWindowModel &w = st.ui.paramWindow;
    if (w.ensureLoaded()) {
        st.infieldstart = w.box(1).text();
        st.infieldend = leadingNumber(w.box(2).text());
    }
    return w;
}

void showParamWindow(ProgramState &st) { paramWindow(st).setVisible(true); }

DesignerModel &designer(ProgramState &st)
{
    st.ui.designer.ensureLoaded();
    return st.ui.designer;
}

} // namespace tovaq
