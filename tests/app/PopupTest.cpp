/*
 * Drives the main window's shared popup menu and the views' mouse handlers with real input events,
 * then checks what reaches the clipboard and the text models. PopupTest opens the menu with a
 * right press on a view's viewport through the helper it inherits. While the menu is open it
 * checks the three items and the view's focus flag, and then it clicks the chosen action. Each
 * test sets the text and selection on the view models in st.ui, acts, and reads back the model
 * text, its format runs and the clipboard. The fixture puts "before" on the clipboard first. The
 * last test calls the mouse-down and mouse-up handlers directly on a bare program state, with no
 * window.
 */
#include "ShownMainWindow.h"
#include "app/CopyPaste.h"

#include <QContextMenuEvent>
#include <QTextCursor>
#include <QTextDocument>

using namespace tovaq;

namespace {

class PopupTest : public test::ShownMainWindow {
protected:
    // Mouse events go to the viewport, because that child takes the mouse input of a scroll-area
    // view, not the view itself.
    QWidget *viewport(int view) { return f.view(view)->viewport(); }

    // Right-clicks view `view` and chooses the menu item with a click.
    void chooseFromPopup(int view, QAction *item)
    {
        ShownMainWindow::chooseFromPopup(viewport(view), item, [&](QMenu *menu) {
            // The menu opening takes no focus of the program's own.
            EXPECT_TRUE(focusFlag(view)) << view;
            const QList<QAction *> items = menu->actions();
            // An ASSERT here ends only this callback, and it does so before the indexing below
            // could read past a shorter list.
            ASSERT_EQ(items.size(), 3);
            EXPECT_EQ(items[0]->text(), QStringLiteral("_复制"));
            EXPECT_EQ(items[1]->text(), QStringLiteral("空格栏"));
            EXPECT_FALSE(items[1]->isEnabled());
            EXPECT_EQ(items[2]->text(), QStringLiteral("_粘贴"));
        });
    }

    bool focusFlag(int view) const
    {
        // Maps a view number to that view's focus flag in the program state; any number other than
        // 1 or 2 reads the third view's flag.
        return view == 1 ? st.richtext1cps : view == 2 ? st.richtext2cps : st.richtext3cps == -1;
    }
};

TEST_F(PopupTest, CopyThroughThePopupTakesTheFocusedViewsSelection)
{
    // The result view is hidden at start, so it must be shown before it can take a right-click.
    st.ui.showView(3);
    st.ui.resultView.setText(QStringLiteral("ab\r\ncd"));
    // Start 1 and length 3 cover 'b', CR and LF of the model text, and the copy turns that CR LF
    // into a single LF.
    st.ui.resultView.setSelStart(1);
    st.ui.resultView.setSelLength(3);
    ASSERT_EQ(clipboard()->text(), QStringLiteral("before"));
    chooseFromPopup(3, f.copy1);
    // The clipboard takes the platform's line ends.
    EXPECT_EQ(clipboard()->text(), QStringLiteral("b\n"));
}

TEST_F(PopupTest, PasteReplacesTheSelectionAndEmptiesTheClipboard)
{
    st.ui.wholeView.setText(QStringLiteral("one two"));
    // Start 4 and length 3 select "two". The pasted LF becomes CR LF in the model, which gives
    // "one 2\r\n3".
    st.ui.wholeView.setSelStart(4);
    st.ui.wholeView.setSelLength(3);
    clipboard()->setText(QStringLiteral("2\n3"));
    chooseFromPopup(2, f.paste1);
    EXPECT_EQ(st.ui.wholeView.text(), QStringLiteral("one 2\r\n3"));
    EXPECT_EQ(clipboard()->text(), QString());

    // A second paste replaces the selection with nothing.
    st.ui.wholeView.setSelStart(0);
    // Selects "one ", so pasting the now-empty clipboard deletes those four characters.
    st.ui.wholeView.setSelLength(4);
    chooseFromPopup(2, f.paste1);
    EXPECT_EQ(st.ui.wholeView.text(), QStringLiteral("2\r\n3"));
}

TEST_F(PopupTest, PasteKeepsTheFormatsOfTheRestOfTheText)
{
    // A highlighted hit in the page view; a paste before it and one after it.
    st.ui.showView(1);
    // "hit" sits at model positions 4 to 6, after "ab" and CR LF, and the colour turns it into a
    // single format run.
    st.ui.pageView.setText(QStringLiteral("ab\r\nhit cd"));
    st.ui.pageView.setSelStart(4);
    st.ui.pageView.setSelLength(3);
    st.ui.pageView.setSelColor(Qt::red);
    st.ui.pageView.setSelStart(0);
    clipboard()->setText(QStringLiteral("XY"));
    chooseFromPopup(1, f.paste1);
    st.ui.pageView.setSelStart(st.ui.pageView.text().size());
    clipboard()->setText(QStringLiteral("Z"));
    chooseFromPopup(1, f.paste1);
    // The paste at 0 inserts "XY" and moves the run from 4 to 6. The paste at the end, position
    // 12, adds "Z" after it and leaves it alone.
    ASSERT_EQ(st.ui.pageView.text(), QStringLiteral("XYab\r\nhit cdZ"));
    ASSERT_EQ(st.ui.pageView.formats().size(), 1);
    EXPECT_EQ(st.ui.pageView.formats()[0].start, 6);
    EXPECT_EQ(st.ui.pageView.formats()[0].length, 3);
    // The view shows the hit in its colour where it now stands ("XYab", a line break, "hit").
    EXPECT_EQ(f.RichTextBox1->formatAt(6).foreground().color(), QColor(Qt::red));
    // Position 1 lies inside "XY", which must take no red from the run that moved past it.
    EXPECT_NE(f.RichTextBox1->formatAt(1).foreground().color(), QColor(Qt::red));

    // Replacing part of the hit keeps the rest of it highlighted.
    st.ui.pageView.setSelStart(6);
    // Start 6 and length 2 cover "hi". The empty paste deletes them, so only the "t" of the run is
    // left: start 6, length 1.
    st.ui.pageView.setSelLength(2);
    clipboard()->setText(QString());
    chooseFromPopup(1, f.paste1);
    EXPECT_EQ(st.ui.pageView.text(), QStringLiteral("XYab\r\nt cdZ"));
    ASSERT_EQ(st.ui.pageView.formats().size(), 1);
    EXPECT_EQ(st.ui.pageView.formats()[0].start, 6);
    EXPECT_EQ(st.ui.pageView.formats()[0].length, 1);

    // Typing before it in the view moves it too, so a later paste shows it in place.
    f.RichTextBox1->select(0, 0);
    // Typing goes into the widget, not through the model setters, so this checks that widget edits
    // reach the model. The two characters move the run from 6 to 8.
    QTest::keyClicks(f.RichTextBox1, QStringLiteral("uv"));
    ASSERT_EQ(st.ui.pageView.text(), QStringLiteral("uvXYab\r\nt cdZ"));
    EXPECT_EQ(st.ui.pageView.formats()[0].start, 8);
}

TEST_F(PopupTest, RightClickMovesTheFocusToTheView)
{
    f.Text1[1]->setFocus();
    ASSERT_TRUE(st.text11cps);
    st.ui.queryBox().setSelStart(0);
    st.ui.queryBox().setSelLength(2);
    st.ui.wholeView.setText(QStringLiteral("whole"));
    st.ui.wholeView.setSelStart(0);
    st.ui.wholeView.setSelLength(3);
    chooseFromPopup(2, f.copy1);
    // The right press moved the focus, so the copy takes "who" from the view, not the query box's
    // two-character selection.
    EXPECT_FALSE(st.text11cps);
    EXPECT_TRUE(st.richtext2cps);
    EXPECT_EQ(clipboard()->text(), QStringLiteral("who"));
}

TEST_F(PopupTest, MouseUpInAViewCopiesItsSelection)
{
    st.ui.wholeView.setText(QStringLiteral("some text"));
    // A plain click selects nothing: the clipboard then holds the empty text.
    QTest::mouseClick(viewport(2), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clipboard()->text(), QString());

    // Ctrl with the middle button selects the whole text at size 28, and the
    // release copies it.
    QTest::mousePress(viewport(2), Qt::MiddleButton, Qt::ControlModifier, QPoint(5, 5));
    EXPECT_EQ(st.ui.wholeView.selStart(), 0);
    // Nine is the full length of "some text", and the select-all adds a 28-point run as the last
    // format.
    EXPECT_EQ(st.ui.wholeView.selLength(), 9);
    ASSERT_FALSE(st.ui.wholeView.formats().isEmpty());
    EXPECT_EQ(st.ui.wholeView.formats().last().pointSize, 28);
    QTest::mouseRelease(viewport(2), Qt::MiddleButton, Qt::ControlModifier, QPoint(5, 5));
    EXPECT_EQ(clipboard()->text(), QStringLiteral("some text"));
}

TEST_F(PopupTest, MiddleButtonWithoutCtrlAloneSelectsNothingAndNeverPastes)
{
    st.ui.wholeView.setText(QStringLiteral("some text"));
    const QList<Qt::KeyboardModifiers> mods = {Qt::NoModifier, Qt::ControlModifier | Qt::ShiftModifier};
    for (Qt::KeyboardModifiers m : mods) {
        st.ui.wholeView.setSelStart(5);
        st.ui.wholeView.setSelLength(2);
        clipboard()->setText(QStringLiteral("X"));
        // Where a selection clipboard exists, it is filled too, so a middle-click paste from
        // either clipboard would show up in the text.
        if (clipboard()->supportsSelection())
            clipboard()->setText(QStringLiteral("X"), QClipboard::Selection);
        QTest::mouseClick(viewport(2), Qt::MiddleButton, m, QPoint(5, 5));
        EXPECT_EQ(st.ui.wholeView.text(), QStringLiteral("some text"));
        EXPECT_EQ(st.ui.wholeView.selLength(), 2);
        EXPECT_TRUE(st.ui.wholeView.formats().isEmpty());
        // The release still copies the view's own selection, "te" at positions 5 and 6, over the
        // "X".
        EXPECT_EQ(clipboard()->text(), QStringLiteral("te"));
    }
}

TEST_F(PopupTest, CopyAndPasteWithoutAFocusedControlDoNothing)
{
    f.Command6->setFocus();
    ASSERT_FALSE(st.text11cps || st.text12cps || st.richtext1cps || st.richtext2cps || st.richtext3cps);
    // With no focus flag set, which the Command6 focus ensures, neither handler touches the
    // clipboard.
    copy1_Click(st);
    EXPECT_EQ(clipboard()->text(), QStringLiteral("before"));
    paste1_Click(st);
    EXPECT_EQ(clipboard()->text(), QStringLiteral("before"));
}

TEST_F(PopupTest, CountBoxCopiesAndPastesThroughItsFocusFlag)
{
    f.Text1[2]->setFocus();
    ASSERT_TRUE(st.text12cps);
    st.ui.countBox().setText(QStringLiteral("12345"));
    st.ui.countBox().setSelStart(1);
    st.ui.countBox().setSelLength(2);
    copy1_Click(st);
    EXPECT_EQ(clipboard()->text(), QStringLiteral("23"));
    // Start 5 is the end of "12345", so the paste appends "23" and then empties the clipboard.
    st.ui.countBox().setSelStart(5);
    paste1_Click(st);
    EXPECT_EQ(st.ui.countBox().text(), QStringLiteral("1234523"));
    EXPECT_EQ(clipboard()->text(), QString());
}

TEST_F(PopupTest, WidgetsOwnContextMenusAreOff)
{
    for (QWidget *w :
         {static_cast<QWidget *>(f.RichTextBox1), static_cast<QWidget *>(f.RichTextBox2),
          static_cast<QWidget *>(f.RichTextBox3), f.Text1[1], f.Text1[2], f.Text1[4], f.Text1[5]}) {
        // A scroll area handles context-menu events on its viewport, so the event is sent there to
        // reach the widget's own menu handling.
        QWidget *target =
            qobject_cast<QAbstractScrollArea *>(w) ? qobject_cast<QAbstractScrollArea *>(w)->viewport() : w;
        QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(5, 5), target->mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(target, &e);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << w->objectName().toStdString();
    }
}

} // namespace

namespace {

TEST(ViewMouseTest, PressSelectsTheWholeTextOrShowsTheMenu)
{
    ProgramState st;
    st.ui.resultView.setText(QStringLiteral("ab\r\ncd"));
    struct Case {
        int button, shift;
        bool wholeText, menu;
    };
    // Only (4, 2) selects the whole six-character text. Button 2 counts one menu whatever the
    // second value is, and (4, 3) shows that an extra value breaks the match.
    const Case cases[] = {{4, 2, true, false}, {4, 3, false, false}, {4, 0, false, false},
                          {2, 0, false, true}, {2, 2, false, true},  {1, 2, false, false}};
    for (const Case &c : cases) {
        // Resetting the start before each case means any selection length above 0 can only come
        // from this call.
        st.ui.resultView.setSelStart(1);
        int menus = 0;
        RichTextBox_MouseDown(st, 3, c.button, c.shift, [&] { ++menus; });
        EXPECT_EQ(st.ui.resultView.selLength(), c.wholeText ? 6 : 0) << c.button << " " << c.shift;
        EXPECT_EQ(menus, c.menu ? 1 : 0) << c.button << " " << c.shift;
    }
    // A single run shows that the whole-text case fired once and set the 28-point size.
    ASSERT_EQ(st.ui.resultView.formats().size(), 1);
    EXPECT_EQ(st.ui.resultView.formats()[0].pointSize, 28);

    st.ui.resultView.setSelStart(4);
    st.ui.resultView.setSelLength(2);
    // Mouse-up copies the model selection, and start 4 with length 2 is "cd".
    RichTextBox_MouseUp(st, 3);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("cd"));
}

} // namespace
