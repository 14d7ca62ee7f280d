#include "app/Form1.h"
#include "support/ForwardingDialogs.h"
#include "support/ProgramFolderTest.h"

#include <QEventLoop>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <functional>

using namespace tovaq;

namespace {

const QString Question = QStringLiteral("是否退出Tovaq？");
const QString Title = QStringLiteral("Tovaq");

// Boxes as the user meets them: each runs its own event loop while it waits
// for the answer, so timer ticks and further close requests come in before
// it returns. The answers are the scripted ones.
class ModalDialogs : public test::ForwardingDialogs {
public:
    using ForwardingDialogs::ForwardingDialogs;
    std::function<void()> whileOpen; // runs every millisecond while a box waits

    int message(const QString &text, int style, const QString &title) override
    {
        wait();
        return ForwardingDialogs::message(text, style, title);
    }
    QString input(const QString &prompt, const QString &title, const QString &defaultText) override
    {
        wait();
        return ForwardingDialogs::input(prompt, title, defaultText);
    }

private:
    void wait()
    {
        QEventLoop loop;
        QTimer tick;
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout, &loop, [this] {
            if (whileOpen)
                whileOpen();
        });
        tick.start();
        QTimer::singleShot(60, &loop, &QEventLoop::quit);
        loop.exec();
    }
};

class ExitTest : public test::ProgramFolderTest {
protected:
    ModalDialogs modal{dialogs};
    ProgramState st;
    Form1 f{st, modal, 28800};
    QTimer load; // a busy event loop: a tick every pass that takes its time

    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        f.show();
        load.setInterval(0);
        QObject::connect(&load, &QTimer::timeout, [] { QThread::usleep(300); });
        load.start();
        // The window's own timers tick as well.
        for (QTimer *t : f.batchTimers)
            t->start(5);
    }

    // A close request as the window system makes it (the close box), and as
    // the program makes it.
    void requestClose()
    {
        f.windowHandle()->close();
        f.close();
    }

    bool settled()
    {
        return QTest::qWaitFor([this] { return dialogs.allAnswered(); }, 5000);
    }

    bool stillOpen() const
    {
        return f.isVisible() && f.windowHandle() && f.windowHandle()->handle() &&
               f.windowHandle()->isVisible() && st.ui.paramWindow.isLoaded();
    }
};

TEST_F(ExitTest, CloseRequestsWhileTheQuestionWaitsNeitherCloseNorAskAgain)
{
    for (int run = 0; run < 5; ++run) {
        SCOPED_TRACE(run);
        st.exitconfirmed = 0;
        dialogs.expectMessage(Question, Title, AnswerNo, YesNo);
        modal.whileOpen = [this] { requestClose(); };
        requestClose();
        requestClose();
        ASSERT_TRUE(settled());
        modal.whileOpen = nullptr;
        QTest::qWait(20);
        EXPECT_TRUE(stillOpen());
        EXPECT_EQ(st.exitconfirmed, -1);
        EXPECT_EQ(st.X, AnswerNo);
    }
    EXPECT_EQ(dialogs.shown().size(), 5);
    // After No, the next request closes without a question.
    requestClose();
    QTest::qWait(20);
    EXPECT_FALSE(f.isVisible());
    EXPECT_FALSE(st.ui.paramWindow.isLoaded());
    EXPECT_FALSE(st.ui.designer.isLoaded());
    EXPECT_EQ(dialogs.shown().size(), 5);
}

TEST_F(ExitTest, EveryFirstRequestUnderLoadIsAsked)
{
    // Each close request made while nothing is being asked gets the question.
    for (int run = 0; run < 20; ++run) {
        SCOPED_TRACE(run);
        st.exitconfirmed = 0;
        dialogs.expectMessage(Question, Title, AnswerNo, YesNo);
        run % 2 ? f.close() : f.windowHandle()->close();
        ASSERT_TRUE(settled());
        QTest::qWait(2);
        EXPECT_TRUE(stillOpen());
    }
    EXPECT_EQ(dialogs.shown().size(), 20);
}

TEST_F(ExitTest, YesUnderLoadClosesEveryWindow)
{
    dialogs.expectMessage(Question, Title, AnswerYes, YesNo);
    modal.whileOpen = [this] { requestClose(); };
    requestClose();
    ASSERT_TRUE(settled());
    modal.whileOpen = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([this] { return !f.isVisible(); }, 2000));
    EXPECT_FALSE(f.isVisible());
    EXPECT_FALSE(st.ui.paramWindow.isLoaded());
    EXPECT_FALSE(st.ui.designer.isLoaded());
    for (QTimer *t : f.batchTimers)
        EXPECT_FALSE(t->isActive());
    EXPECT_EQ(dialogs.shown().size(), 1);
}

} // namespace
