/*
 * Routes the copy and paste commands to the focused text controls by means of focus flags kept in
 * ProgramState. The focus handlers set and clear these flags; copy1_Click and paste1_Click then
 * act, in a fixed order, on each control whose flag is set. The mouse handlers on the three views
 * copy the selection on release, select the whole text on a Ctrl middle click and show the menu on
 * a right click.
 */
#include "app/CopyPaste.h"

#include "platform/TextFiles.h"
#include "views/ShownLines.h"

#include <QClipboard>
#include <QGuiApplication>

namespace tovaq {

namespace {

// The clipboard takes the platform's line ends, so a paste into another
// program gets no stray CRs; a paste back here makes them CR LF again.
void putOnClipboard(const QString &text)
{
    QClipboard *cb = QGuiApplication::clipboard();
    cb->clear();
    cb->setText(shownText(text));
}

// Text from other programs may end its lines with LF alone; the program's
// texts count CR LF.
template <typename Model> void pasteInto(Model &m)
{
    QClipboard *cb = QGuiApplication::clipboard();
    // The pasted text replaces the model's current selection.
    m.setSelText(withCrLf(cb->text()));
    // The clipboard is emptied after each paste, so a copied text is pasted only once.
    cb->clear();
}

// View 1 maps to richtext1cps and any other view to richtext2cps; the callers handle view 3
// themselves.
bool &viewFlag(ProgramState &st, int view) { return view == 1 ? st.richtext1cps : st.richtext2cps; }

} // namespace

ViewModel &viewModel(ProgramState &st, int view)
{
    // View 1 is the page view, view 2 the whole view, and any other number the result view.
    return view == 1 ? st.ui.pageView : view == 2 ? st.ui.wholeView : st.ui.resultView;
}

void Text1_GotFocus(ProgramState &st, int index)
{
    if (index == 1)
        st.text11cps = true;
    else if (index == 2)
        st.text12cps = true;
}

void Text1_LostFocus(ProgramState &st, int index)
{
    if (index == 1)
        st.text11cps = false;
    else if (index == 2)
        st.text12cps = false;
}

void viewGotFocus(ProgramState &st, int view)
{
    // The result view's flag is an int that is -1 when focused and 0 otherwise, and copy1_Click
    // and paste1_Click test it against -1.
    if (view == 3)
        st.richtext3cps = -1;
    else
        viewFlag(st, view) = true;
}

void viewLostFocus(ProgramState &st, int view)
{
    if (view == 3)
        st.richtext3cps = 0;
    else
        viewFlag(st, view) = false;
}

void copy1_Click(ProgramState &st)
{
    // Each set flag copies in turn and replaces the clipboard, so when several are set the last
    // one in this order wins.
    if (st.text11cps)
        putOnClipboard(st.ui.queryBox().selText());
    if (st.text12cps)
        putOnClipboard(st.ui.countBox().selText());
    if (st.richtext1cps)
        putOnClipboard(st.ui.pageView.selText());
    if (st.richtext2cps)
        putOnClipboard(st.ui.wholeView.selText());
    if (st.richtext3cps == -1)
        putOnClipboard(st.ui.resultView.selText());
}

void paste1_Click(ProgramState &st)
{
    if (st.text11cps)
        pasteInto(st.ui.queryBox());
    if (st.text12cps)
        pasteInto(st.ui.countBox());
    // Here the whole view comes before the page view, and since each paste empties the clipboard,
    // the first flagged control in this order takes the text.
    if (st.richtext2cps)
        pasteInto(st.ui.wholeView);
    if (st.richtext1cps)
        pasteInto(st.ui.pageView);
    if (st.richtext3cps == -1)
        pasteInto(st.ui.resultView);
}

void RichTextBox_MouseDown(ProgramState &st, int view, int button, int shift,
                           const std::function<void()> &showMenu)
{
    // With the codes of BoxSignals, this matches only a middle click with Ctrl alone; Ctrl with
    // Shift gives shift 3 and does not match.
    if (button == 4 && shift == 2)
        selectWholeText(viewModel(st, view));
    if (button == 2)
        showMenu();
}

// Every release copies the view's selection, even when nothing is selected.
void RichTextBox_MouseUp(ProgramState &st, int view) { copySelection(viewModel(st, view)); }

void copySelection(const ViewModel &view) { putOnClipboard(view.selText()); }

void selectWholeText(ViewModel &view)
{
    view.setSelStart(0);
    view.setSelLength(view.text().size());
    view.setSelFontSize(28);
}

} // namespace tovaq
