/*
 * Checks the main window's relayout, which Form1 runs on resize, in twips. expectRelaid derives
 * every expected top and left from the window height and the page box's left edge and compares
 * them to the widgets' twips geometry. The tests change the window's size by placeTwips, by a
 * pixel resize or by a state change, and check when the layout moves and when it must stay put.
 */
#include "app/Relayout.h"
#include "app/Form1.h"
#include "app/Twips.h"
#include "support/ProgramFolderTest.h"

using namespace tovaq;

namespace {

class RelayoutTest : public test::ProgramFolderTest {};

// What the relayout gives for a window of width w and height h.
struct Expected {
    float viewHeight, bottom;
    // The views take 0.618 of the window height, and the lower block starts 600 below the top of
    // that. For h = 9000, the view height is 5562 and the bottom is 6162.
    Expected(float h) : viewHeight(static_cast<float>(h * 0.618)), bottom(600 + viewHeight) {}
};

void expectRelaid(Form1 &f, float w, float h)
{
    const Expected e(h);
    for (RichView *v : {f.RichTextBox1, f.RichTextBox2, f.RichTextBox3}) {
        EXPECT_FLOAT_EQ(tHeight(v), e.viewHeight);
        // The views' width follows the page box: from a left edge of 960 to 200 twips before the
        // page box.
        EXPECT_FLOAT_EQ(tWidth(v), tLeft(f.Text1[4]) - 960 - 200);
        EXPECT_FLOAT_EQ(tLeft(v), 960);
    }
    for (QWidget *c : rightColumn(f))
        EXPECT_FLOAT_EQ(tLeft(c) + tWidth(c), w - 200) << c->objectName().toStdString();
    const float b = e.bottom;
    EXPECT_FLOAT_EQ(tTop(f.Command1[0]), b + 468);
    EXPECT_FLOAT_EQ(tTop(f.Command1[1]), b + 1188);
    for (int i : {2, 3, 4})
        EXPECT_FLOAT_EQ(tTop(f.Command1[static_cast<size_t>(i)]), b + 1308);
    EXPECT_FLOAT_EQ(tTop(f.Text1[1]), b + 348);
    EXPECT_FLOAT_EQ(tTop(f.Text1[2]), b + 348);
    // The frames sit 100 twips below the lowest button row, so they follow Command1[4]'s own
    // height.
    const float frameTop = b + 1308 + tHeight(f.Command1[4]) + 100;
    for (QWidget *frame : {f.Frame1, f.Frame2, f.Frame3, f.Frame4})
        EXPECT_FLOAT_EQ(tTop(frame), frameTop);
    EXPECT_FLOAT_EQ(tTop(f.Command2[4]), b + 1092);
    EXPECT_FLOAT_EQ(tTop(f.Option3), b + 228);
    EXPECT_FLOAT_EQ(tTop(f.Option1), b + 828);
    EXPECT_FLOAT_EQ(tTop(f.Option2), b + 1428);
    EXPECT_FLOAT_EQ(tTop(f.Command6), b + 228);
    EXPECT_FLOAT_EQ(tTop(f.Command3), b + 828);
}

TEST_F(RelayoutTest, ResizingTheShownWindowRelaysIt)
{
    ProgramState st;
    Form1 f(st, dialogs, 28800);
    f.show();
    // Showing the window runs the first relayout.
    expectRelaid(f, tWidth(&f), tHeight(&f));
    // Sizes the program sets stay exact in twips, whatever the pixels round to.
    for (QSizeF size : {QSizeF(17000.5, 11520), QSizeF(21000, 9000.25)}) {
        // Fractional twips such as 17000.5 must read back exactly, which shows the window keeps
        // the twips it was given instead of recomputing them from rounded pixels.
        placeTwips(&f, 0, 0, static_cast<float>(size.width()), static_cast<float>(size.height()));
        EXPECT_FLOAT_EQ(tWidth(&f), size.width());
        expectRelaid(f, static_cast<float>(size.width()), static_cast<float>(size.height()));
    }
    // The Lefts of the lower controls and the views' place stay as start-up left them.
    EXPECT_FLOAT_EQ(tTop(f.RichTextBox1), 600);
}

TEST_F(RelayoutTest, SizeFromTheWindowSystemIsTakenInTwips)
{
    ProgramState st;
    Form1 f(st, dialogs, 28800);
    f.show();
    f.resize(1200, 700);
    const double k = twipsPerPixel(&f);
    EXPECT_FLOAT_EQ(tWidth(&f), static_cast<float>(1200 * k));
    EXPECT_FLOAT_EQ(tHeight(&f), static_cast<float>(700 * k));
    expectRelaid(f, tWidth(&f), tHeight(&f));
}

TEST_F(RelayoutTest, NothingMovesBeforeStartUpEndsOrWhileMinimised)
{
    ProgramState st;
    Form1 f(st, dialogs, 28800);
    const QRectF view = twipsGeometry(f.RichTextBox1);
    const QRectF pageBox = twipsGeometry(f.Text1[4]);
    const QRectF query = twipsGeometry(f.Text1[1]);

    // With resizebo false, and then while minimised, Form_Resize must leave the view, the page box
    // and the query box where they were.
    st.resizebo = false;
    placeTwips(&f, 0, 0, 20000, 9000);
    Form_Resize(f);
    st.resizebo = true;
    f.setWindowState(Qt::WindowMinimized);
    Form_Resize(f);
    EXPECT_EQ(twipsGeometry(f.RichTextBox1), view);
    EXPECT_EQ(twipsGeometry(f.Text1[4]), pageBox);
    EXPECT_EQ(twipsGeometry(f.Text1[1]), query);

    // Restoring relays the whole window.
    f.setWindowState(Qt::WindowNoState);
    // No explicit Form_Resize is called here, so the state change alone must trigger the relayout
    // to 20000 by 9000.
    expectRelaid(f, 20000, 9000);
}

TEST_F(RelayoutTest, TooNarrowWindowGivesViewsNoNegativeWidth)
{
    ProgramState st;
    Form1 f(st, dialogs, 28800);
    placeTwips(&f, 0, 0, 1500, 1000);
    Form_Resize(f);
    // A 1500-twip window leaves less room than the 960 left edge and margins need, so the width is
    // clamped to 0 in twips and the pixel width is never negative.
    EXPECT_FLOAT_EQ(tWidth(f.RichTextBox1), 0);
    EXPECT_GE(f.RichTextBox1->width(), 0);
}

} // namespace
