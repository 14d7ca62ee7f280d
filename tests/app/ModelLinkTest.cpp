/*
 * Tests that the boxes and views of the shown main window and the model in st.ui stay in step:
 * popup Copy and Paste act on selections made in the widget by keys or mouse, texts set through
 * the accessibility interface or by setText reach the model and its change handling, and a page
 * replaced after a highlight carries no highlight formatting. The fixture ShownMainWindow supplies
 * f, st, dialogs, the clipboard and chooseFromPopup.
 */
#include "ShownMainWindow.h"
#include "reader/HitDisplay.h"

#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QTextCursor>

using namespace tovaq;

namespace {

// The boxes and views as the user and other programs reach them: selections
// made in the widget, texts set without a key press, pages replaced after a
// highlight.
class ModelLinkTest : public test::ShownMainWindow {
protected:
    // Text1[1] is used as a one-line QLineEdit and Text1[2] as a QPlainTextEdit.
    QLineEdit *queryBox() const { return static_cast<QLineEdit *>(f.Text1[1]); }
    QPlainTextEdit *countBox() const { return static_cast<QPlainTextEdit *>(f.Text1[2]); }

    // Where a click puts the caret before character `pos` of a one-line box.
    static QPoint lineBoxPlace(QLineEdit *box, int pos)
    {
        // The caret is moved only to measure the spot and is put back, so the box's selection is
        // left as it was.
        const int keep = box->cursorPosition();
        box->setCursorPosition(pos);
        const QPoint at = box->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
        box->setCursorPosition(keep);
        return at;
    }
    static QPoint memoPlace(QPlainTextEdit *box, int pos)
    {
        // A cursor of its own on the document, so the box's caret does not move.
        QTextCursor c(box->document());
        c.setPosition(pos);
        return box->cursorRect(c).center();
    }

    // A right-button press on a box and the item chosen from the popup menu.
    void chooseFromBoxPopup(QWidget *box, QAction *item)
    {
        // A QPlainTextEdit takes mouse presses on its viewport, so the popup press goes there.
        chooseFromPopup(box == countBox() ? countBox()->viewport() : box, item);
    }
};

TEST_F(ModelLinkTest, PopupCopiesASelectionMadeByKeysInEitherBox)
{
    st.ui.queryBox().setText(QStringLiteral("查寻条件"));
    st.ui.countBox().setText(QStringLiteral("12\r\n345"));
    struct Case {
        QWidget *box;
        QList<Qt::Key> keys; // with Shift held
        QString copied;
    };
    // Home then Right puts the caret after the first character; Shift+Right twice selects "寻条" in
    // the query box; in the count box it selects "2" and the line break, and Shift+End extends to
    // "345", which the copy gives with "\n".
    const Case cases[] = {
        {queryBox(), {Qt::Key_Right, Qt::Key_Right}, QStringLiteral("寻条")},
        {countBox(), {Qt::Key_Right, Qt::Key_Right, Qt::Key_End}, QStringLiteral("2\n345")}};
    for (const Case &c : cases) {
        c.box->setFocus(Qt::TabFocusReason);
        QTest::keyClick(c.box, Qt::Key_Home);
        QTest::keyClick(c.box, Qt::Key_Right);
        for (Qt::Key k : c.keys)
            QTest::keyClick(c.box, k, Qt::ShiftModifier);
        chooseFromBoxPopup(c.box, f.copy1);
        EXPECT_EQ(clipboard()->text(), c.copied) << c.box->objectName().toStdString();
    }
}

TEST_F(ModelLinkTest, PopupPasteReplacesASelectionMadeByTheMouse)
{
    st.ui.queryBox().setText(QStringLiteral("abcdef"));
    // A click before character 1, then a Shift-click before character 4, selects "bcd".
    QTest::mouseClick(queryBox(), Qt::LeftButton, {}, lineBoxPlace(queryBox(), 1));
    QTest::mouseClick(queryBox(), Qt::LeftButton, Qt::ShiftModifier, lineBoxPlace(queryBox(), 4));
    ASSERT_EQ(queryBox()->selectedText(), QStringLiteral("bcd"));
    clipboard()->setText(QStringLiteral("XY"));
    chooseFromBoxPopup(queryBox(), f.paste1);
    // "abcdef" with "bcd" replaced by "XY" gives "aXYef".
    EXPECT_EQ(st.ui.queryBox().text(), QStringLiteral("aXYef"));
    EXPECT_EQ(queryBox()->text(), QStringLiteral("aXYef"));
    EXPECT_EQ(clipboard()->text(), QString());

    // The model's "\r\n" is one paragraph break in the widget, so positions 0 to 4 cover "1", the
    // break (U+2029) and "23"; pasting "Z" leaves "Z45".
    st.ui.countBox().setText(QStringLiteral("1\r\n2345"));
    QTest::mouseClick(countBox()->viewport(), Qt::LeftButton, {}, memoPlace(countBox(), 0));
    QTest::mouseClick(countBox()->viewport(), Qt::LeftButton, Qt::ShiftModifier, memoPlace(countBox(), 4));
    ASSERT_EQ(countBox()->textCursor().selectedText(), QStringLiteral("1\u2029"
                                                                      "23"));
    clipboard()->setText(QStringLiteral("Z"));
    chooseFromBoxPopup(countBox(), f.paste1);
    EXPECT_EQ(st.ui.countBox().text(), QStringLiteral("Z45"));
    EXPECT_EQ(countBox()->toPlainText(), QStringLiteral("Z45"));
}

TEST_F(ModelLinkTest, PagesShownAfterAHighlightAreInThePlainFormat)
{
    // Pages of 10 characters; the file is opened through Command1[0], and Command2[1] then shows
    // page 0 with its start message.
    st.ui.pageSizeBox().setText(QStringLiteral("10"));
    writeAnsi(QStringLiteral("a.txt"), QStringLiteral("xx abc yyyzzzzzzzzzuuuuuuuuuu"));
    dialogs.expectOpenFile(home(QStringLiteral("a.txt")));
    f.Command1[0]->click();
    const QString start =
        QStringLiteral("开始阅读！这是第%1页,\r\n如果要跳页，请在页面框中修改页数后，按下“▼”！");
    dialogs.expectMessage(start.arg(0), QStringLiteral("Tovaq"));
    f.Command2[1]->click();

    // Each way of replacing the page: "▼", "●◆◆", and either with the caret
    // right after the highlighted hit.
    const auto highlightPageZero = [&](bool caretAfterHit) {
        // In "xx abc ...", "abc" starts at 3; Command2[8] shows page 0 with the hit highlighted at
        // 32 points, and caret 6 lies right after it.
        st.ui.queryBox().setText(QStringLiteral("abc"));
        st.ui.pageBox().setText(QStringLiteral("0"));
        f.Command2[8]->click();
        if (caretAfterHit)
            st.ui.pageView.setSelStart(6);
        ASSERT_EQ(f.RichTextBox1->formatAt(3).fontPointSize(), 32);
    };
    const auto expectPlainPage = [&](const char *how) {
        ASSERT_FALSE(f.RichTextBox1->toPlainText().isEmpty()) << how;
        // Each character of the new page must have no explicit point size and not the page hit
        // colour.
        for (qsizetype pos = 0; pos < st.ui.pageView.text().size(); ++pos) {
            const QTextCharFormat c = f.RichTextBox1->formatAt(pos);
            EXPECT_FALSE(c.hasProperty(QTextFormat::FontPointSize)) << how << " at " << pos;
            EXPECT_NE(c.foreground().color(), HitColour::Page) << how << " at " << pos;
        }
    };
    for (bool caretAfterHit : {false, true}) {
        highlightPageZero(caretAfterHit);
        st.ui.pageBox().setText(QStringLiteral("1"));
        f.Command2[8]->click();
        expectPlainPage(caretAfterHit ? "go to page, caret after the hit" : "go to page");

        highlightPageZero(caretAfterHit);
        f.Command2[1]->click();
        expectPlainPage(caretAfterHit ? "next page, caret after the hit" : "next page");
    }
}

TEST_F(ModelLinkTest, TextsSetThroughTheAccessibilityInterfaceReachTheModel)
{
    // Esc in the query box runs the text the box shows.
    QString ranOnEsc;
    // Key 27 is Esc; records the model's query text when the press arrives.
    QObject::connect(f.Text1Events[1], &BoxSignals::keyPress, &f, [&](int &key) {
        if (key == 27)
            ranOnEsc = st.ui.queryBox().text();
    });
    for (int index : {1, 2}) {
        QWidget *box = f.Text1[static_cast<size_t>(index)];
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(box);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(a->editableTextInterface(), nullptr);
        ASSERT_NE(a->textInterface(), nullptr);
        // Preset so the change handling shows: an edit of the query box sets mi to 0 and bo to
        // false, the count box leaves both.
        st.mi = 3;
        st.bo = true;
        const int length = a->textInterface()->characterCount();
        a->editableTextInterface()->replaceText(0, length, QStringLiteral("新条件"));
        EXPECT_EQ(st.ui.text1[static_cast<size_t>(index)]->text(), QStringLiteral("新条件")) << index;
        // Only the query box's change event acts.
        EXPECT_EQ(st.mi, index == 1 ? 0 : 3) << index;
        EXPECT_EQ(st.bo, index != 1) << index;

        // Selection 0 spans characters 1 to 2 of "新条件", that is "条件".
        a->textInterface()->setSelection(0, 1, 3);
        EXPECT_EQ(st.ui.text1[static_cast<size_t>(index)]->selText(), QStringLiteral("条件")) << index;
        // Inserting at 3, the end, gives "新条件A".
        a->editableTextInterface()->insertText(3, QStringLiteral("A"));
        EXPECT_EQ(st.ui.text1[static_cast<size_t>(index)]->text(), QStringLiteral("新条件A")) << index;
    }
    queryBox()->setFocus();
    // Esc in the query box raises this box, after the handler above has recorded the text.
    dialogs.expectMessage(QStringLiteral(" 温情提示：\r\n含有查寻字符串且彼此不相同的数据行记录集合。"),
                          QStringLiteral("Tovaq "));
    QTest::keyClick(queryBox(), Qt::Key_Escape);
    EXPECT_EQ(ranOnEsc, QStringLiteral("新条件A"));

    // A text set on the widget by another part of the program counts too.
    st.mi = 3;
    // Set on the widget directly, with no key press or accessibility call.
    queryBox()->setText(QStringLiteral("程序"));
    EXPECT_EQ(st.ui.queryBox().text(), QStringLiteral("程序"));
    EXPECT_EQ(st.mi, 0);
}

} // namespace
