/*
 * Tests the hold-down buttons of Form1: pressing a Command2 button starts its Timer1 timer, and
 * each tick resizes the three rich views by 72 twips and moves the controls beside or below them.
 * From the cases, button 3 drives timer 0 (narrower), 2 timer 1 (wider), 4 timer 2 (taller) and 5
 * timer 3 (lower). Ticks are run directly through Timer1_Timer, so results do not depend on real
 * time; the views' sizes are set in twips through setViews before each case.
 */
#include "app/HoldDown.h"
#include "app/Form1.h"
#include "app/Relayout.h"
#include "app/Twips.h"
#include "support/ProgramFolderTest.h"

#include <QFocusEvent>
#include <QTest>

using namespace tovaq;

namespace {

class HoldDownTest : public test::ProgramFolderTest {
protected:
    ProgramState st;
    Form1 f{st, dialogs, 28800};

    // Gives all three views the same size in twips, so one expectation covers each view.
    void setViews(float width, float height)
    {
        for (RichView *v : {f.RichTextBox1, f.RichTextBox2, f.RichTextBox3}) {
            setTWidth(v, width);
            setTHeight(v, height);
        }
    }
};

TEST_F(HoldDownTest, PressStartsAndReleaseStopsTheButtonsTimer)
{
    // Maps each pressed Command2 index to the Timer1 index it drives.
    const struct {
        int button, timer;
    } cases[] = {{3, 0}, {2, 1}, {4, 2}, {5, 3}};
    for (const auto &c : cases) {
        QTimer *timer = f.Timer1[static_cast<size_t>(c.timer)];
        // Any mouse button counts.
        QTest::mousePress(f.Command2[static_cast<size_t>(c.button)], Qt::RightButton);
        EXPECT_TRUE(timer->isActive()) << c.button;
        // The tick interval is 81 ms.
        EXPECT_EQ(timer->interval(), 81);
        QTest::mouseRelease(f.Command2[static_cast<size_t>(c.button)], Qt::RightButton);
        EXPECT_FALSE(timer->isActive()) << c.button;
    }
    // The paging buttons drive no timer.
    QTest::mousePress(f.Command2[1], Qt::RightButton);
    for (QTimer *t : f.Timer1)
        EXPECT_FALSE(t->isActive());
    QTest::mouseRelease(f.Command2[1], Qt::RightButton);
}

TEST_F(HoldDownTest, ButtonLosingTheMouseStopsItsTimer)
{
    // Runs the press handler directly, without a mouse event.
    Command2_MouseDown(f, 4);
    ASSERT_TRUE(f.Timer1[2]->isActive());
    // A message box takes the focus; the release never reaches the button.
    QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(f.Command2[4], &out);
    EXPECT_FALSE(f.Timer1[2]->isActive());

    // Disabling the button while held also stops its timer.
    Command2_MouseDown(f, 2);
    f.Command2[2]->setEnabled(false);
    EXPECT_FALSE(f.Timer1[1]->isActive());
}

TEST_F(HoldDownTest, EachTickSteps72Twips)
{
    struct Case {
        int timer;
        float dWidth, dHeight, dRightColumn, dLower;
    };
    // Width steps move Text1[4] and Text1[5] sideways by the same amount; height steps move
    // Text1[1], Frame3, Command2[4] and Option2 up or down.
    const Case cases[] = {{0, -72, 0, -72, 0}, {1, 72, 0, 72, 0}, {2, 0, 72, 0, 72}, {3, 0, -72, 0, -72}};
    for (const Case &c : cases) {
        // Every case starts from 9000 by 6000 twips, so each delta is measured from a known size.
        setViews(9000, 6000);
        const float pageBox = tLeft(f.Text1[4]), pageSize = tLeft(f.Text1[5]);
        const float query = tTop(f.Text1[1]), frame = tTop(f.Frame3), holdDown = tTop(f.Command2[4]),
                    option = tTop(f.Option2);
        Timer1_Timer(f, c.timer);
        for (RichView *v : {f.RichTextBox1, f.RichTextBox2, f.RichTextBox3}) {
            EXPECT_FLOAT_EQ(tWidth(v), 9000 + c.dWidth) << c.timer;
            EXPECT_FLOAT_EQ(tHeight(v), 6000 + c.dHeight) << c.timer;
        }
        EXPECT_FLOAT_EQ(tLeft(f.Text1[4]), pageBox + c.dRightColumn);
        EXPECT_FLOAT_EQ(tLeft(f.Text1[5]), pageSize + c.dRightColumn);
        EXPECT_FLOAT_EQ(tTop(f.Text1[1]), query + c.dLower);
        EXPECT_FLOAT_EQ(tTop(f.Frame3), frame + c.dLower);
        EXPECT_FLOAT_EQ(tTop(f.Command2[4]), holdDown + c.dLower);
        EXPECT_FLOAT_EQ(tTop(f.Option2), option + c.dLower);
    }
}

TEST_F(HoldDownTest, ShrinkingStopsAt150BelowTheLowerLimit)
{
    struct Case {
        int timer;
        float before, after;
        bool goesOn;
    };
    // Exactly 100 left goes on; below 100 all three views get 150 and the
    // timer stops, the controls around them staying put. Views narrower than
    // one step never go negative.
    const Case cases[] = {{0, 172, 100, true},  {0, 171, 150, false}, {0, 150, 150, false},
                          {0, 40, 150, false},  {3, 172, 100, true},  {3, 171, 150, false},
                          {3, 150, 150, false}, {3, 40, 150, false}};
    // A step of 72 from 172 leaves exactly 100 and goes on; from 171 it would leave 99, so the
    // views are set to 150; from 150 it would be 78 and from 40 it would be -32, both giving 150.
    for (const Case &c : cases) {
        const bool narrowing = c.timer == 0;
        // The dimension the timer does not change is fixed at 5000.
        setViews(narrowing ? c.before : 5000, narrowing ? 5000 : c.before);
        // Started first so the tick can be seen stopping it.
        f.Timer1[static_cast<size_t>(c.timer)]->start();
        const float pageBox = tLeft(f.Text1[4]), query = tTop(f.Text1[1]);
        Timer1_Timer(f, c.timer);
        for (RichView *v : {f.RichTextBox1, f.RichTextBox2, f.RichTextBox3})
            EXPECT_FLOAT_EQ(narrowing ? tWidth(v) : tHeight(v), c.after) << c.timer << " " << c.before;
        EXPECT_EQ(f.Timer1[static_cast<size_t>(c.timer)]->isActive(), c.goesOn) << c.timer << " " << c.before;
        // Neighbours move only on a step that goes on; when the views are set to 150 they stay
        // put.
        const float moved = c.goesOn ? -72.0f : 0.0f;
        EXPECT_FLOAT_EQ(tLeft(f.Text1[4]), pageBox + (narrowing ? moved : 0));
        EXPECT_FLOAT_EQ(tTop(f.Text1[1]), query + (narrowing ? 0 : moved));
        // Stopped so the next case starts with no timer running.
        f.Timer1[static_cast<size_t>(c.timer)]->stop();
    }
}

TEST_F(HoldDownTest, NextRelayoutUndoesTheSteps)
{
    // A form of 16000 by 11000 twips laid out once gives the reference geometry.
    placeTwips(&f, 0, 0, 16000, 11000);
    Form_Resize(f);
    const QRectF view = twipsGeometry(f.RichTextBox1);
    const float query = tTop(f.Text1[1]), pageBox = tLeft(f.Text1[4]);
    // Five wider and five taller ticks, 360 twips each way, all undone by the next Form_Resize.
    for (int i = 0; i < 5; ++i) {
        Timer1_Timer(f, 1);
        Timer1_Timer(f, 2);
    }
    Form_Resize(f);
    EXPECT_EQ(twipsGeometry(f.RichTextBox1), view);
    EXPECT_FLOAT_EQ(tTop(f.Text1[1]), query);
    EXPECT_FLOAT_EQ(tLeft(f.Text1[4]), pageBox);
}

} // namespace
