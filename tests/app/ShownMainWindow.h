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
    // view or a multi-line box) and clicks `item` in the popup menu; `opened`
    // checks the menu first.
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
