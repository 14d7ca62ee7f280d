#include "FileFacts.h"
#include "InChild.h"
#include "SystemCalls.h"

#include "platform/writer/AppendedFile.h"
#include "platform/writer/AtomicFile.h"
#include "support/ProgramFolderTest.h"

#include <QFile>
#include <QProcess>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <vector>

using namespace tovaq;

namespace {

// Whatever the system answers a save or an append with, the clerk is told
// why it failed, and the file stays as it was.
class FailureReasonsTest : public test::ProgramFolderTest {
protected:
    // A write of "new" to the file `name`, which holds `before`; with a
    // second name `other`, when it has one.
    struct Write {
        const char *name;
        const char *other;
        QByteArray before;
        std::function<Failure(const QString &path)> run;
    };
    // A save of a file of one name (by rename), of a file of two names (in
    // place), and an append.
    static std::vector<Write> writes()
    {
        const auto save = [](const QString &path) { return writeBytes(path, "new"); };
        return {
            {"one.txt", nullptr, "old", save},
            {"first.txt", "second.txt", "old", save},
            {"log.txt", nullptr, "old\r\n", [](const QString &path) { return appendBytes(path, "new\r\n"); }},
        };
    }
    void makeFiles(const std::vector<Write> &writes)
    {
        for (const Write &w : writes) {
            writeRaw(QString::fromLatin1(w.name), w.before);
            if (w.other) {
                ASSERT_EQ(::link(QFile::encodeName(home(QString::fromLatin1(w.name))).constData(),
                                 QFile::encodeName(home(QString::fromLatin1(w.other))).constData()),
                          0);
            }
        }
    }
    // Expects `failed` to name the file `path` with `reason`.
    static void expectRefused(const Failure &failed, const QString &path, const QString &reason)
    {
        ASSERT_TRUE(failed);
        EXPECT_EQ(*failed, QStringLiteral("无法写入文件：%1%2").arg(path, reason));
    }
};

const QString Stale = QStringLiteral("（网络上的文件已经失效，可能在别处被删除或移走了）");
const QString NotAccepted = QStringLiteral("（文件系统不接受这个名称或这项操作）");

// A rename, a sync or an open to append that the system answers with an
// error: each says why, and leaves the file as it was and nothing beside it.
TEST_F(FailureReasonsTest, EveryFailedCallGivesItsReason)
{
    enum Writes { Saved = 1, InPlace = 2, Appended = 4 };
    const struct {
        int *call;
        int error;
        int writes;
        QString reason;
    } cases[] = {
        {&test::renameFailure, EXDEV, Saved, QStringLiteral("（不能在不同的磁盘或文件系统之间移动文件）")},
        {&test::renameFailure, ESTALE, Saved, Stale},
        {&test::renameFailure, EBUSY, Saved, QStringLiteral("（文件正被系统占用，可能是一个挂载点）")},
        {&test::renameFailure, EINVAL, Saved, NotAccepted},
        {&test::renameFailure, EINTR, Saved, QStringLiteral("（操作被中断了，请再试一次）")},
        {&test::renameFailure, ENXIO, Saved, QStringLiteral("（文件所在的设备不存在或已断开）")},
        // An error the program has no words of its own for is told in the
        // system's.
        {&test::renameFailure, ENOTCONN, Saved,
         QStringLiteral("（%1）").arg(QString::fromLocal8Bit(std::strerror(ENOTCONN)))},
        {&test::fileSyncFailure, ESTALE, Saved | InPlace | Appended, Stale},
        {&test::fileSyncFailure, EINVAL, Saved | InPlace | Appended, NotAccepted},
        {&test::appendOpenFailure, ESTALE, Appended, Stale},
    };
    const std::vector<Write> all = writes();
    makeFiles(all);
    const QStringList names = test::namesIn(home());
    for (const auto &c : cases) {
        for (int i = 0; i < int(all.size()); ++i) {
            if (!(c.writes & (1 << i)))
                continue;
            const Write &w = all[size_t(i)];
            SCOPED_TRACE(std::string(w.name) + " " + std::strerror(c.error));
            const QString path = home(QString::fromLatin1(w.name));
            *c.call = c.error;
            const Failure failed = w.run(path);
            *c.call = 0;
            expectRefused(failed, path, c.reason);
            EXPECT_EQ(readRaw(QString::fromLatin1(w.name)), w.before);
            EXPECT_EQ(test::namesIn(home()), names);
        }
    }
}

// A program that runs takes no line and no save in place (its second name
// keeps it from being replaced by a rename): each says why, and the program
// is left as it was.
TEST_F(FailureReasonsTest, ARunningProgramSaysWhy)
{
    const QString program = home(QStringLiteral("program"));
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), program));
    ASSERT_EQ(::link(QFile::encodeName(program).constData(),
                     QFile::encodeName(home(QStringLiteral("program (2)"))).constData()),
              0);
    const QByteArray before = readRaw(program);
    QProcess running;
    running.start(program, {QStringLiteral("600")});
    ASSERT_TRUE(running.waitForStarted());
    const Failure appended = appendBytes(program, "line\r\n");
    const Failure saved = writeBytes(program, "new");
    running.kill();
    running.waitForFinished();
    const QString reason = QStringLiteral("（文件是一个正在运行的程序）");
    expectRefused(appended, program, reason);
    expectRefused(saved, program, reason);
    EXPECT_EQ(readRaw(program), before);
    EXPECT_EQ(test::namesIn(home()), (QStringList{QStringLiteral("program"), QStringLiteral("program (2)")}));
}

// A file that is a mount point cannot be replaced: the save says why, and
// the file is as it was.
TEST_F(FailureReasonsTest, ASaveToAMountPointSaysWhy)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "a file is mounted on itself, which needs an administrator's rights";
    writeRaw(QStringLiteral("mounted.txt"), "old");
    const QString path = home(QStringLiteral("mounted.txt"));
    const QByteArray file = QFile::encodeName(path);
    const test::ChildEnd end = test::inChild(
        [&file] {
            return ::unshare(CLONE_NEWNS) == 0 &&
                   ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                   ::mount(file.constData(), file.constData(), nullptr, MS_BIND, nullptr) == 0;
        },
        [&] {
            expectRefused(writeBytes(path, "new"), path,
                          QStringLiteral("（文件正被系统占用，可能是一个挂载点）"));
            EXPECT_EQ(test::bytesOf(path), QByteArray("old"));
            EXPECT_EQ(test::namesIn(home()), QStringList{QStringLiteral("mounted.txt")});
        });
    if (end == test::ChildEnd::NotArranged)
        GTEST_SKIP() << "no file may be mounted here";
    EXPECT_EQ(end, test::ChildEnd::Passed);
}

} // namespace
