/*
 * Checks that Form1's buttons, looked up by object name, drive the same routines as the tests call
 * directly. Command7_4 queries coclus.txt for K, Command8_1 splits the result into SUF, and
 * Command9_2 writes per-value counts of column 1 to betweensum.txt.
 */
#include "TablesFixture.h"
#include "app/Form1.h"

#include <QPushButton>

using namespace tovaq;

namespace {

class FrameButtonsTest : public test::TablesTest {
protected:
    void click(Form1 &f, const QString &name)
    {
        // A missing button fails the test rather than being skipped.
        auto *b = f.findChild<QPushButton *>(name);
        ASSERT_NE(b, nullptr) << name.toStdString();
        b->click();
    }
};

TEST_F(FrameButtonsTest, EscAndQButtonsQueryAndSplit)
{
    writeAnsi(QStringLiteral("coclus.txt"), QStringLiteral("k1\ta\r\nk2\tb\r\nother\r\n"));
    Form1 f(st, dialogs, 28800);
    st.ui.queryBox().setText(QStringLiteral("K"));
    dialogs.expectMessage(QStringLiteral(" 温情提示：\r\n含有查寻字符串且彼此不相同的数据行记录集合。"),
                          QStringLiteral("Tovaq "));
    click(f, QStringLiteral("Command7_4"));
    // The query K matches k1 and k2 but not "other", which gives 2 records.
    EXPECT_EQ(st.lme, 2);
    click(f, QStringLiteral("Command8_1"));
    EXPECT_EQ(st.SUF(1, 2), QStringLiteral("b"));
    EXPECT_EQ(st.rowcursor, 3);
    dialogs.expectMessage(QStringLiteral(" 温情提示：\r\n参与排序或者统计的suF表的列次为:1。"),
                          QStringLiteral("Tovaq "));
    click(f, QStringLiteral("Command9_2"));
    EXPECT_EQ(readRaw(QStringLiteral("betweensum.txt")),
              test::ansi(QStringLiteral("\tk1\t\t\t1\t\r\n\tk2\t\t\t1\t\r\n")));
}

} // namespace
