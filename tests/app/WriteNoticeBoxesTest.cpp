#include "ShownMainWindow.h"

#include "platform/writer/WriteNotices.h"

#include <thread>

using namespace tovaq;

namespace {

class WriteNoticeBoxesTest : public test::ShownMainWindow {};

// What a save on a worker thread, or in the middle of a step, came upon is
// shown in the window's message box once the window is free again.
TEST_F(WriteNoticeBoxesTest, ANoticeOfASaveIsShownOnceTheWindowIsFree)
{
    const QString fromWorker = QStringLiteral("上次保存文件 a.txt 时程序中断了"),
                  fromStep = QStringLiteral("上次保存文件 b.txt 时程序中断了");
    dialogs.expectMessage(fromWorker, QStringLiteral("Tovaq"), AnswerOk, OkOnly | Exclamation);
    dialogs.expectMessage(fromStep, QStringLiteral("Tovaq"), AnswerOk, OkOnly | Exclamation);
    std::thread worker([&] { tellWriteNotice(fromWorker); });
    worker.join();
    tellWriteNotice(fromStep);
    EXPECT_TRUE(dialogs.shown().isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([this] { return dialogs.allAnswered(); }));
}

} // namespace
