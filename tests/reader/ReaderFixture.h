#pragma once

#include "state/ProgramState.h"
#include "reader/HitDisplay.h"
#include "reader/ReaderButtons.h"
#include "support/ProgramFolderTest.h"

#include <QList>
#include <QPair>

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
    QList<QPair<qsizetype, qsizetype>> highlights(const QColor &colour) const
    {
        QList<QPair<qsizetype, qsizetype>> out;
        const QList<CharFormatSpan> &f = st.ui.pageView.formats();
        for (qsizetype k = 0; k + 1 < f.size(); ++k)
            if (f[k].color == colour && f[k + 1].pointSize == 32.0 && f[k + 1].start == f[k].start)
                out.append({f[k].start, f[k].length});
        return out;
    }

    ProgramState st;
};

using Spans = QList<QPair<qsizetype, qsizetype>>;

} // namespace tovaq::test
