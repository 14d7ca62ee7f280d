/*
 * Tests, on a Form1 over a fresh ProgramState, the switch into and out of the analysis layout. It
 * also tests the reset of search state done on leaving the layout or on a left click on the bare
 * window. It covers the designer button and its flag, the option buttons, and which boxes reset
 * search state when changed or double-clicked. dirty leaves state as a search would, expectReset
 * checks what a reset returns to defaults and what it keeps, and shown tells visibility without
 * showing the window.
 */
#include "app/AnalysisLayout.h"
#include "app/Form1.h"
#include "app/Form4.h"
#include "app/Twips.h"
#include "support/ProgramFolderTest.h"
#include "support/window/DoubleClick.h"

#include <QTest>

using namespace tovaq;

namespace {

class AnalysisLayoutTest : public test::ProgramFolderTest {
protected:
    ProgramState st;
    Form1 f{st, dialogs, 28800};

    // State a search session leaves behind.
    void dirty()
    {
        // Leaves the result view shown, which a reset hides again.
        st.ui.showView(3);
        st.bo = st.boyong = st.comp = st.escboo = st.subtraction = true;
        st.disp = st.printboo = false;
        st.printfolderlocked = -1;
        st.ni = 4;
        st.mi = 5;
        st.mmi = 6;
        st.nna = 2;
        // Slots 0 to 3 of each hit array are filled, so the emptied slots up to nna can be told
        // apart from slot 3, which stays.
        for (TextArray *a : {&st.enghits, &st.engidxhits, &st.hanhits, &st.filehits, &st.texthits})
            for (int i = 0; i <= 3; ++i)
                a->set(i, QStringLiteral("hit%1").arg(i));
        // Option3 is selected so a reset can be seen to clear it.
        st.ui.option3.setValue(true);
        st.ui.queryBox().setText(QStringLiteral("kept"));
    }

    void expectReset()
    {
        EXPECT_FALSE(st.ui.pageView.isVisible());
        EXPECT_TRUE(st.ui.wholeView.isVisible());
        EXPECT_FALSE(st.ui.resultView.isVisible());
        EXPECT_FALSE(st.bo || st.boyong || st.comp || st.escboo || st.subtraction);
        EXPECT_TRUE(st.disp);
        EXPECT_TRUE(st.printboo);
        EXPECT_EQ(st.printfolderlocked, 0);
        EXPECT_FALSE(st.ui.option1.value() || st.ui.option2.value() || st.ui.option3.value());
        EXPECT_EQ(st.ni, 0);
        EXPECT_EQ(st.mi, 0);
        EXPECT_EQ(st.mmi, 0);
        // Slots 0 to nna emptied; nna, later slots, the paragraph hits and the boxes stay.
        EXPECT_EQ(st.nna, 2);
        for (TextArray *a : {&st.enghits, &st.engidxhits, &st.hanhits, &st.filehits}) {
            for (int i = 0; i <= 2; ++i)
                EXPECT_TRUE(a->at(i).isEmpty());
            EXPECT_EQ(a->at(3), QStringLiteral("hit3"));
        }
        EXPECT_EQ(st.texthits.at(0), QStringLiteral("hit0"));
        EXPECT_EQ(st.ui.queryBox().text(), QStringLiteral("kept"));
    }

    // isVisibleTo the form is true for a widget that would show once the form does, so no window
    // has to be shown.
    bool shown(QWidget *w) const { return w->isVisibleTo(&f); }
};

TEST_F(AnalysisLayoutTest, SwitchesToTheAnalysisLayoutAndBackWithReset)
{
    dirty();
    QTest::mouseClick(f.Command6, Qt::LeftButton);
    // -1 marks the analysis layout and 0 the normal one; the button's label changes with it.
    EXPECT_EQ(st.analysismode, -1);
    EXPECT_EQ(f.Command6->text(), QStringLiteral("还原默认"));
    EXPECT_TRUE(shown(f.Command3));
    for (QWidget *w : {f.Frame1, f.Frame2, f.Frame3, f.Frame4})
        EXPECT_TRUE(shown(w));
    // The casts give the braced list one element type.
    for (QWidget *w : {static_cast<QWidget *>(f.Command1[1]), static_cast<QWidget *>(f.Command1[2]),
                       static_cast<QWidget *>(f.Command1[3]), static_cast<QWidget *>(f.Option1),
                       static_cast<QWidget *>(f.Option2), static_cast<QWidget *>(f.Option3)})
        EXPECT_FALSE(shown(w));
    EXPECT_TRUE(shown(f.Command1[0]) && shown(f.Command1[4]) && shown(f.Command6));
    // The way in resets nothing; the hidden option stays selected.
    EXPECT_TRUE(st.ui.option3.value());
    EXPECT_TRUE(st.comp);

    QTest::mouseClick(f.Command6, Qt::LeftButton);
    EXPECT_EQ(st.analysismode, 0);
    EXPECT_EQ(f.Command6->text(), QStringLiteral("数据分析"));
    EXPECT_FALSE(shown(f.Command3));
    for (QWidget *w : {f.Frame1, f.Frame2, f.Frame3, f.Frame4})
        EXPECT_FALSE(shown(w));
    for (QWidget *w : {static_cast<QWidget *>(f.Command1[1]), static_cast<QWidget *>(f.Option1),
                       static_cast<QWidget *>(f.Option3)})
        EXPECT_TRUE(shown(w));
    expectReset();
}

TEST_F(AnalysisLayoutTest, ClickOnTheBareWindowResetsButNotOnControlsFramesOrLabels)
{
    Command6_Click(f); // frames shown
    dirty();
    // Left clicks on frames and a label, and a right click on the bare window, leave the state as
    // dirty set it.
    QTest::mouseClick(f.Frame1, Qt::LeftButton);
    QTest::mouseClick(f.Label1[0], Qt::LeftButton);
    QTest::mouseClick(f.Frame2, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseClick(&f, Qt::RightButton, {}, QPoint(3, 3));
    EXPECT_TRUE(st.comp);
    EXPECT_TRUE(st.ui.option3.value());
    EXPECT_TRUE(st.ui.resultView.isVisible());

    QTest::mouseClick(&f, Qt::LeftButton, {}, QPoint(3, 3));
    expectReset();
    // The layout stays; a second reset empties the same slots again.
    EXPECT_EQ(st.analysismode, -1);
    // A slot filled again is emptied by calling Form_Click directly.
    st.hanhits.set(1, QStringLiteral("again"));
    f.Form_Click();
    EXPECT_TRUE(st.hanhits.at(1).isEmpty());
}

TEST_F(AnalysisLayoutTest, DesignerButtonFollowsItsFlag)
{
    Command6_Click(f);
    ASSERT_FALSE(st.ui.designer.isVisible());
    QTest::mouseClick(f.Command3, Qt::LeftButton);
    // The flag goes to -1 as the designer and form4 are shown.
    EXPECT_EQ(st.designershown, -1);
    EXPECT_TRUE(st.ui.designer.isVisible());
    EXPECT_TRUE(f.form4->isVisible());
    // Leaving the analysis layout leaves the designer shown.
    Command6_Click(f);
    EXPECT_TRUE(f.form4->isVisible());
    Command3_Click(st);
    EXPECT_EQ(st.designershown, 0);
    EXPECT_FALSE(f.form4->isVisible());

    // Shown by a typed command, the flag still 0: the first press keeps it shown.
    st.ui.designer.setVisible(true);
    // With the flag at 0 and the designer already visible, the press sets the flag and leaves the
    // designer shown rather than hiding it.
    Command3_Click(st);
    EXPECT_TRUE(st.ui.designer.isVisible());
    EXPECT_EQ(st.designershown, -1);
    Command3_Click(st);
    EXPECT_FALSE(st.ui.designer.isVisible());

    // Closed by the user, it comes back loaded with its design texts.
    Command3_Click(st);
    st.ui.designer.text3().setText(QStringLiteral("typed"));
    f.form4->close();
    // Closing form4 puts the flag back to 0.
    EXPECT_EQ(st.designershown, 0);
    Command3_Click(st);
    EXPECT_TRUE(st.ui.designer.isLoaded());
    EXPECT_TRUE(f.form4->isVisible());
    // The reloaded designer holds its design text, not what was typed.
    EXPECT_EQ(st.ui.designer.text3().text(), QStringLiteral("query"));

    // Closed while minimised, it comes back in its normal state.
    f.form4->showMinimized();
    f.form4->close();
    Command3_Click(st);
    EXPECT_TRUE(f.form4->isVisible());
    EXPECT_FALSE(f.form4->isMinimized());
    f.form4->hide();
}

TEST_F(AnalysisLayoutTest, OptionsRestartTheirCursors)
{
    st.ni = 3;
    st.mi = 4;
    st.bo = true;
    QTest::mouseClick(f.Option1, Qt::LeftButton);
    EXPECT_TRUE(st.ui.option1.value());
    EXPECT_EQ(st.ni, 0);
    // Option1 restarts ni only; mi stays.
    EXPECT_EQ(st.mi, 4);
    st.ni = 3;
    QTest::mouseClick(f.Option2, Qt::LeftButton);
    EXPECT_EQ(st.ni, 0);
    st.ni = 3;
    QTest::mouseClick(f.Option3, Qt::LeftButton);
    EXPECT_TRUE(st.ui.option3.value());
    EXPECT_FALSE(st.ui.option2.value());
    // Option3 restarts mi and clears bo but leaves ni, and it unselects option2.
    EXPECT_EQ(st.mi, 0);
    EXPECT_FALSE(st.bo);
    EXPECT_EQ(st.ni, 3);
}

TEST_F(AnalysisLayoutTest, QueryBoxChangeEmptiesOnlyWhatWasWritten)
{
    st.nna = 1000000;
    st.ni = 7;
    st.mi = 8;
    st.bo = true;
    for (int i = 0; i < 10; ++i) {
        st.enghits.set(i, QStringLiteral("e"));
        st.texthits.set(i, QStringLiteral("t"));
    }
    st.ui.queryBox().setText(QStringLiteral("x"));
    EXPECT_EQ(st.ni, 0);
    EXPECT_EQ(st.mi, 0);
    EXPECT_FALSE(st.bo);
    // With nna far past the ten slots written, the written enghits slots are emptied and texthits
    // keeps all ten.
    EXPECT_EQ(st.enghits.used(), 0);
    EXPECT_EQ(st.texthits.used(), 10);

    // Other boxes reset nothing.
    st.ni = 7;
    st.ui.countBox().setText(QStringLiteral("y"));
    st.ui.pageBox().setText(QStringLiteral("3"));
    EXPECT_EQ(st.ni, 7);
}

TEST_F(AnalysisLayoutTest, DoubleClickEmptiesTheBox)
{
    st.ui.pageBox().setText(QStringLiteral("12"));
    st.ui.countBox().setText(QStringLiteral("34"));
    st.ni = 5;
    test::doubleClick(f.Text1[4]);
    // A plain text box takes mouse events on its viewport, so the double click goes there.
    test::doubleClick(static_cast<QPlainTextEdit *>(f.Text1[2])->viewport());
    EXPECT_EQ(st.ui.pageBox().text(), QString());
    EXPECT_EQ(st.ui.countBox().text(), QString());
    // Emptying the page and count boxes leaves ni as it was.
    EXPECT_EQ(st.ni, 5);

    st.hanhits.set(0, QStringLiteral("h"));
    test::doubleClick(f.Text1[1]);
    EXPECT_EQ(st.ui.queryBox().text(), QString());
    // Emptying the query box resets ni and the hit slots, as typing into it does.
    EXPECT_EQ(st.ni, 0);
    EXPECT_TRUE(st.hanhits.at(0).isEmpty());
    // The page-size box is not emptied.
    test::doubleClick(f.Text1[5]);
    EXPECT_EQ(st.ui.pageSizeBox().text(), QStringLiteral("1000"));
}

} // namespace
