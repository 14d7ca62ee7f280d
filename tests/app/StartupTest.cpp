#include "app/Form1.h"
#include "app/Twips.h"
#include "support/ProgramFolderTest.h"

#include <QDir>

using namespace tovaq;

namespace {

class StartupTest : public test::ProgramFolderTest {};

TEST_F(StartupTest, StartStateShowsStartText)
{
    writeAnsi(QStringLiteral("coclus.txt"), QStringLiteral("欢迎\r\n第二行"));
    ProgramState st;
    Form1 f(st, dialogs, 28800);
    EXPECT_EQ(st.ui.wholeView.text(), QStringLiteral("欢迎\r\n第二行"));
    EXPECT_EQ(st.ui.queryBox().text(), QStringLiteral("查寻条件"));
    EXPECT_EQ(st.ui.countBox().text(), QStringLiteral("数目"));
    EXPECT_EQ(st.ui.pageBox().text(), QStringLiteral("页数"));
    EXPECT_EQ(st.ui.pageSizeBox().text(), QStringLiteral("1000"));
    EXPECT_TRUE(st.ui.wholeView.isVisible());
    EXPECT_FALSE(st.ui.pageView.isVisible());
    EXPECT_FALSE(st.ui.resultView.isVisible());
    EXPECT_TRUE(st.resizebo);
    EXPECT_TRUE(st.baobiaojc);
    EXPECT_TRUE(st.disp);
    EXPECT_FALSE(st.escboo);
}

} // namespace
