/*
 * Checks how QtDialogs maps the ways a message box is closed to answers, that it shows message
 * text as plain text, and how it works with BusyCursor. Each test queues a callback with whenShown
 * and then calls message(), whose modal loop runs that callback on the open box. The callback
 * asserts on the box and then answers it by a key, a close or a button click.
 */
#include "app/QtDialogs.h"

#include "app/BusyCursor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace tovaq;

namespace {

// Acts on the message box once it is shown.
void whenShown(std::function<void(QMessageBox &)> act)
{
    // A zero-delay timer fires only once the event loop runs, which is inside the modal loop of
    // the message() call that follows. By then the box is the active modal widget.
    QTimer::singleShot(0, [act] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        act(*box);
    });
}

void pressEsc(QMessageBox &box) { QTest::keyClick(&box, Qt::Key_Escape); }

TEST(QtDialogsTest, EscAnswersCancelOrNothingAsAsked)
{
    QtDialogs dialogs;
    whenShown(pressEsc);
    // Without CloseAnswersNothing, Esc answers Cancel; with it, both Esc and close() answer
    // AnswerClosed, while the Cancel button still answers Cancel.
    EXPECT_EQ(dialogs.message(QStringLiteral("q"), YesNoCancel, QString()), AnswerCancel);
    whenShown(pressEsc);
    EXPECT_EQ(dialogs.message(QStringLiteral("q"), YesNoCancel | CloseAnswersNothing, QString()),
              AnswerClosed);
    whenShown([](QMessageBox &box) { box.close(); });
    EXPECT_EQ(dialogs.message(QStringLiteral("q"), YesNoCancel | CloseAnswersNothing, QString()),
              AnswerClosed);
    whenShown([](QMessageBox &box) { box.button(QMessageBox::Cancel)->click(); });
    EXPECT_EQ(dialogs.message(QStringLiteral("q"), YesNoCancel | CloseAnswersNothing, QString()),
              AnswerCancel);
    whenShown([](QMessageBox &box) {
        // The box holds four buttons but shows only three, so the Esc and close results above
        // cannot come from a visible fourth choice.
        EXPECT_EQ(box.buttons().size(), 4);
        int shown = 0;
        for (QAbstractButton *b : box.buttons())
            shown += b->isVisible();
        EXPECT_EQ(shown, 3);
        box.button(QMessageBox::Yes)->click();
    });
    EXPECT_EQ(dialogs.message(QStringLiteral("q"), YesNoCancel | CloseAnswersNothing, QString()), AnswerYes);
}

// A message that names a file whose name looks like markup shows the name
// as it is.
TEST(QtDialogsTest, AMessageIsShownAsPlainText)
{
    QtDialogs dialogs;
    const QString text = QStringLiteral("无法写入文件：/tmp/<b>a&#x202E;b<br>c<!--.txt");
    whenShown([text](QMessageBox &box) {
        // Looks up Qt's own label by its object name and requires plain text format, so the
        // markup-like parts of the file name appear as typed.
        const auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        EXPECT_EQ(label->text(), text);
        box.button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(dialogs.message(text, OkOnly, QString()), AnswerOk);
}

Qt::CursorShape overrideShape()
{
    const QCursor *c = QApplication::overrideCursor();
    // BitmapCursor stands for "no override" here, so a missing override cursor fails the shape
    // checks instead of being dereferenced.
    return c ? c->shape() : Qt::BitmapCursor;
}

TEST(QtDialogsTest, AnOperationShowsTheBusyCursorAndItsDialogsTheNormalOne)
{
    QWidget window;
    window.show();
    QtDialogs dialogs(&window);
    {
        const BusyCursor busy(&window);
        EXPECT_EQ(overrideShape(), Qt::WaitCursor);
        whenShown([](QMessageBox &box) {
            // While the box is open, the override is the arrow; once it closes, the busy cursor's
            // wait shape is back.
            EXPECT_EQ(overrideShape(), Qt::ArrowCursor);
            box.button(QMessageBox::Ok)->click();
        });
        EXPECT_EQ(dialogs.message(QStringLiteral("m"), OkOnly, QString()), AnswerOk);
        EXPECT_EQ(overrideShape(), Qt::WaitCursor);
    }
    // When the BusyCursor leaves scope, no override is left on the stack.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Outside an operation a dialog leaves the cursor alone.
    whenShown([](QMessageBox &box) {
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        box.button(QMessageBox::Ok)->click();
    });
    dialogs.message(QStringLiteral("m"), OkOnly, QString());
}

} // namespace
