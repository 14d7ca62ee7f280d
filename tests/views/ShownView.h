#pragma once

#include "views/RichView.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace tovaq::test {

// A view shown at a fixed size with its model, driven by real key and mouse
// events as the user drives it.
class ShownView : public ::testing::Test {
protected:
    void SetUp() override
    {
        model.setVisible(true);
        view = std::make_unique<RichView>(model);
        view->setFont(QFont(QStringLiteral("Sans"), 12));
        view->resize(400, 300);
        view->show();
        view->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        view->setFocus();
    }

    void setText(const QString &text)
    {
        model.setText(text);
        settle();
    }
    // The changes of a turn, then the scroll bars they show or hide.
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }

    // numbered lines "line 0" to "line n-1", each ending in CR LF
    static QString numberedLines(int n)
    {
        QString t;
        for (int i = 0; i < n; ++i)
            t += QStringLiteral("line %1\r\n").arg(i);
        return t;
    }

    bool onScreen(qsizetype pos) const
    {
        const QRect r = view->positionRect(pos);
        return !r.isNull() && view->viewport()->rect().contains(r.center());
    }

    // The line the caret is on (lines end at CR LF).
    qsizetype caretLine() const { return model.text().left(view->caretPosition()).count(QStringLiteral("\r\n")); }

    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { QTest::keyClick(view.get(), k, modifiers); }

    ViewModel model{QStringLiteral("view")};
    std::unique_ptr<RichView> view;
};

} // namespace tovaq::test
