#include "app/Relayout.h"

#include "app/Form1.h"
#include "app/Twips.h"

namespace tovaq {

namespace {

const double ViewHeightRatio = 0.618;
const float EdgeGap = 200;
const float FrameGap = 100;

// The lower controls' tops below the views' bottom edge b.
void placeLowerControls(Form1 &f, float b)
{
    setTTop(f.Command1[0], b + 468);
    setTTop(f.Command1[1], b + 1188);
    for (int i : {2, 3, 4})
        setTTop(f.Command1[static_cast<size_t>(i)], b + 1308);
    setTTop(f.Text1[1], b + 348);
    setTTop(f.Frame1, tTop(f.Command1[4]) + tHeight(f.Command1[4]) + FrameGap);
    for (QWidget *frame : {f.Frame2, f.Frame3, f.Frame4})
        setTTop(frame, tTop(f.Frame1));
    setTTop(f.Text1[2], b + 348);
    setTTop(f.Command2[4], b + tHeight(f.Text1[2]));
    setTTop(f.Option3, b + 228);
    setTTop(f.Option1, b + 828);
    setTTop(f.Option2, b + 1428);
    setTTop(f.Command6, tTop(f.Option3));
    setTTop(f.Command3, tTop(f.Option1));
}

} // namespace

std::array<QWidget *, 5> rightColumn(const Form1 &f)
{
    return {f.Command2[1], f.Command2[8], f.Text1[4], f.Command2[2], f.Text1[5]};
}

void placeRightColumn(Form1 &f)
{
    const float width = tWidth(&f);
    for (QWidget *w : rightColumn(f))
        setTLeft(w, width - tWidth(w) - EdgeGap);
    // A window too narrow for the views leaves them 0 wide, never less.
    for (RichView *v : {f.RichTextBox1, f.RichTextBox2, f.RichTextBox3})
        setTWidth(v, tLeft(f.Text1[4]) - tLeft(f.RichTextBox1) - EdgeGap);
}

void Form_Resize(Form1 &f)
{
    if (!f.st.resizebo || f.isMinimized())
        return;
    const auto height = static_cast<float>(tHeight(&f) * ViewHeightRatio);
    for (RichView *v : {f.RichTextBox1, f.RichTextBox2, f.RichTextBox3})
        setTHeight(v, height);
    placeLowerControls(f, tTop(f.RichTextBox1) + tHeight(f.RichTextBox1));
    placeRightColumn(f);
    // The picture was decoded once at start-up; the repaint stretches it to
    // the window's new size.
    f.update();
}

} // namespace tovaq
