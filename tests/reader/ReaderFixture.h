#pragma once

#include "state/ProgramState.h"
#include "reader/HitDisplay.h"
#include "reader/ReaderButtons.h"
#include "support/Highlights.h"
#include "support/ProgramFolderTest.h"


namespace tovaq::test {

// A reader on a fresh program state, as the window leaves it after start-up.
class ReaderFixture : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        st.ui.queryBox().setText(QStringLiteral("查寻条件"));
        st.ui.countBox().setText(QStringLiteral("数目"));
    }

    // Writes a GBK file and opens it with "打开".
    void openText(const QString &name, const QString &text)
    {
        writeAnsi(name, text);
        dialogs.expectOpenFile(home(name));
        Command1_Click(st, dialogs, 0);
    }

    void click1(int index) { Command1_Click(st, dialogs, index); }
    void click2(int index) { Command2_Click(st, dialogs, index); }

    // The stretches of the page view set to 32 points in the colour, as (start, length).
    Spans highlights(const QColor &colour) const { return test::highlights(st.ui.pageView, colour); }

    ProgramState st;
};


} // namespace tovaq::test
