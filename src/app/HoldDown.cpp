#include "app/HoldDown.h"

#include "app/Form1.h"
#include "app/Relayout.h"
#include "app/Twips.h"

#include <algorithm>
#include <vector>

namespace tovaq {

namespace {

const float Step = 72;
const float LowerLimit = 100;
const float ResetSize = 150;

std::array<RichView *, 3> views(const Form1 &f) { return {f.RichTextBox1, f.RichTextBox2, f.RichTextBox3}; }

std::vector<QWidget *> lowerControls(const Form1 &f)
{
    std::vector<QWidget *> c(f.Command1.begin(), f.Command1.end());
    c.insert(c.end(), {f.Frame1, f.Frame2, f.Frame3, f.Frame4, f.Text1[1], f.Text1[2], f.Option1, f.Option2,
                       f.Option3, f.Command6, f.Command3, f.Command2[4]});
    return c;
}

void moveLeft(QWidget *w, float by) { setTLeft(w, tLeft(w) + by); }
void moveTop(QWidget *w, float by) { setTTop(w, tTop(w) + by); }

// The views' width or height.
struct Dimension {
    float (*get)(const QWidget *);
    void (*set)(QWidget *, float);
};
const Dimension Width{tWidth, setTWidth};
const Dimension Height{tHeight, setTHeight};

void growViews(const Form1 &f, Dimension d, float by)
{
    for (RichView *v : views(f))
        d.set(v, d.get(v) + by);
}

// One shrinking step of Timer1(timer). A step that would leave any view below
// the lower limit gives all three the reset size instead and stops the timer;
// sizes are checked before they are set, so no view is ever made negative.
// Returns whether the step was made.
bool shrinkViews(Form1 &f, Dimension d, int timer)
{
    const auto vs = views(f);
    if (std::any_of(vs.begin(), vs.end(), [d](RichView *v) { return d.get(v) - Step < LowerLimit; })) {
        f.Timer1[static_cast<size_t>(timer)]->stop();
        for (RichView *v : vs)
            d.set(v, ResetSize);
        return false;
    }
    growViews(f, d, -Step);
    return true;
}

void narrower(Form1 &f)
{
    if (shrinkViews(f, Width, 0))
        for (QWidget *w : rightColumn(f))
            moveLeft(w, -Step);
}

void wider(Form1 &f)
{
    for (QWidget *w : rightColumn(f))
        moveLeft(w, Step);
    growViews(f, Width, Step);
}

void taller(Form1 &f)
{
    growViews(f, Height, Step);
    for (QWidget *w : lowerControls(f))
        moveTop(w, Step);
}

void shorter(Form1 &f)
{
    if (shrinkViews(f, Height, 3))
        for (QWidget *w : lowerControls(f))
            moveTop(w, -Step);
}

} // namespace

int holdDownTimer(int command2Index)
{
    switch (command2Index) {
    case 3: return 0;
    case 2: return 1;
    case 4: return 2;
    case 5: return 3;
    default: return -1;
    }
}

void Command2_MouseDown(Form1 &f, int index)
{
    const int t = holdDownTimer(index);
    // A second press while held keeps the timer's rhythm.
    if (t >= 0 && !f.Timer1[static_cast<size_t>(t)]->isActive())
        f.Timer1[static_cast<size_t>(t)]->start();
}

void Command2_MouseUp(Form1 &f, int index)
{
    const int t = holdDownTimer(index);
    if (t >= 0)
        f.Timer1[static_cast<size_t>(t)]->stop();
}

void Timer1_Timer(Form1 &f, int index)
{
    switch (index) {
    case 0: narrower(f); break;
    case 1: wider(f); break;
    case 2: taller(f); break;
    case 3: shorter(f); break;
    default: break;
    }
}

} // namespace tovaq
