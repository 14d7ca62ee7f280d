/*
 * Tests that Form1's buttons, found by object name and clicked, run queries over the table in
 * coclus.txt and then split and count the result. The form shares the fixture's st and dialogs.
 * Each message a click will raise must be queued on dialogs before that click. Results are read
 * back from st's counters and cells and from files in the fixture's folder.
 */
#include "app/Form1.h"
#include "tables/TablesFixture.h"

#include <QPushButton>

using namespace tovaq;

namespace {

class FrameButtonsTest : public test::TablesTest {
protected:
    void click(Form1 &f, const QString &name)
    {
        // A missing button fails the test with its name, rather than dereferencing a null pointer
        // below.
        auto *b = f.findChild<QPushButton *>(name);
        ASSERT_NE(b, nullptr) << name.toStdString();
        b->click();
    }
    // The query typed into the query box and run by an Esc button, with its closing message.
    void escQuery(Form1 &f, const QString &query, const QString &button)
    {
        st.ui.queryBox().setText(query);
        // The message is queued before the click because the form shows it while the click runs.
        dialogs.expectMessage(QStringLiteral(" 温情提示：\r\n含有查寻字符串且彼此不相同的数据行记录集合。"),
                              QStringLiteral("Tovaq "));
        click(f, button);
    }
};

TEST_F(FrameButtonsTest, EscAndQButtonsQueryAndSplit)
{
    // Two of the three lines hold "k". The query is an upper-case "K", yet st.lme expects 2, so
    // the line "other" is the only one left out.
    writeAnsi(QStringLiteral("coclus.txt"), QStringLiteral("k1\ta\r\nk2\tb\r\nother\r\n"));
    Form1 f(st, dialogs, 28800);
    escQuery(f, QStringLiteral("K"), QStringLiteral("Command7_4"));
    EXPECT_EQ(st.lme, 2);
    click(f, QStringLiteral("Command8_1"));
    EXPECT_EQ(st.SUF(1, 2), QStringLiteral("b"));
    EXPECT_EQ(st.rowcursor, 3);
    // This message is raised by Command9_2, so it is queued first.
    dialogs.expectMessage(QStringLiteral(" 温情提示：\r\n参与排序或者统计的suF表的列次为:1。"),
                          QStringLiteral("Tovaq "));
    click(f, QStringLiteral("Command9_2"));
    // Each matching key is listed once, with a count of 1 in its line.
    EXPECT_EQ(readRaw(QStringLiteral("betweensum.txt")),
              test::ansi(QStringLiteral("\tk1\t\t\t1\t\r\n\tk2\t\t\t1\t\r\n")));
}

// Mixes lone "\r" with "\r\n" line ends, and adds a line "x" without the query text.
TEST_F(FrameButtonsTest, EscQueryOfATableWithLoneCarriageReturns)
{
    // Each record starts right after its line end, whatever the line end is.
    writeAnsi(QStringLiteral("coclus.txt"), QStringLiteral("k1\tab\rk2\tcd\rx\rk3\tef\r\nk4\tgh\r"));
    Form1 f(st, dialogs, 28800);
    escQuery(f, QStringLiteral("k"), QStringLiteral("Command7_0"));
    EXPECT_EQ(readRaw(QStringLiteral("betweenp.txt")),
              fileOf({rec(QStringLiteral("k1\tab")), rec(QStringLiteral("k2\tcd")),
                      rec(QStringLiteral("k3\tef")), rec(QStringLiteral("k4\tgh")), QStringLiteral("\t\t")}));
    // Four records match "k". The line "x" is dropped, and the trailing "\t\t" entry closes the
    // file.
    EXPECT_EQ(st.lme, 4);
}

} // namespace
