#pragma once

#include "app/Form1.h"
#include "support/ProgramFolderTest.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>

namespace tovaq::test {

// The main window shown and active, with "before" on the clipboard.
class ShownMainWindow : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        f.show();
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        clipboard()->setText(QStringLiteral("before"));
    }

    static QClipboard *clipboard() { return QGuiApplication::clipboard(); }

    // Presses the right button on `target` (a control, or the viewport of a
    // view or a multi-line box), lets it go over the popup menu and clicks
    // `item` there, as the user does; `opened` checks the menu first.
    void chooseFromPopup(QWidget *target, QAction *item, const std::function<void(QMenu *)> &opened = {})
    {
        bool chosen = false;
        QTimer::singleShot(0, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            ASSERT_EQ(menu, f.kong);
            // The menu opens where the button was pressed, and the control holds the focus.
            EXPECT_EQ(menu->pos(), target->mapToGlobal(QPoint(10, 10)));
            EXPECT_TRUE(target->hasFocus() || target->parentWidget()->hasFocus());
            if (opened)
                opened(menu);
            // The menu grabs the mouse as it opens, so the release of the
            // button that opened it goes to the menu, which chooses nothing
            // on it; the control never sees it.
            QTest::mouseRelease(menu, Qt::RightButton, {}, QPoint(0, 0));
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
            chosen = true;
        });
        QTest::mousePress(target, Qt::RightButton, {}, QPoint(10, 10));
        EXPECT_TRUE(chosen);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        // The offscreen platform leaves no window active after a popup; a
        // desktop gives the activation back to the main window.
        QCoreApplication::processEvents();
        f.windowHandle()->requestActivate();
        EXPECT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == &f; }));
    }

    ProgramState st;
    Form1 f{st, dialogs, 28800};
};

} // namespace tovaq::test
