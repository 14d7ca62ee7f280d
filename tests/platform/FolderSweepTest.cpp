#include "FileFacts.h"
#include "OpenFileName.h"
#include "SystemCalls.h"

#include "platform/FolderSweep.h"
#include "platform/OpenFile.h"
#include "platform/TextFiles.h"
#include "platform/WriteNotices.h"
#include "support/ProgramFolderTest.h"

#include <QDir>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

using namespace tovaq;

namespace {

class FolderSweepTest : public test::ProgramFolderTest {
protected:
    static QStringList entries(const QString &folder)
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
};

// Another run sweeps the folder at the worst moment: between this run's
// making its staging file and locking it, its unlink held back until this
// run has locked the file and begun to write. The save keeps a file of its
// own and ends saved; the one the sweep took is gone.
TEST_F(FolderSweepTest, ASweepNeverRemovesAFileARunHasJustMade)
{
    const QString folder = home(QStringLiteral("race"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const std::thread::id saving = std::this_thread::get_id();
    std::atomic<std::thread::id> sweeping;
    std::future<void> sweep;
    std::promise<void> go;
    std::shared_future<void> goSeen = go.get_future().share();
    std::atomic_bool started = false, unlinking = false;
    const auto staged = [&](int fd) {
        return test::openFileName(fd).startsWith(folder + QStringLiteral("/.~tovaq."));
    };

    test::beforeFlock = [&](int fd) {
        if (std::this_thread::get_id() != saving || started || !staged(fd))
            return;
        started = true;
        sweep = std::async(std::launch::async, [&] {
            sweeping = std::this_thread::get_id();
            sweepFolder(folder);
        });
        while (!unlinking && sweep.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
        }
    };
    test::beforeUnlink = [&](const QString &) {
        if (std::this_thread::get_id() != sweeping.load())
            return;
        unlinking = true;
        goSeen.wait();
    };
    Failure failed;
    {
        std::atomic_bool released = false;
        const WriteSeam write([&](int fd, QByteArrayView out) -> ssize_t {
            if (staged(fd) && !released.exchange(true)) {
                go.set_value();
                sweep.wait();
            }
            return ::write(fd, out.data(), out.size());
        });
        failed = writeBytes(folder + QStringLiteral("/report.txt"), "the clerk's report");
    }
    test::beforeFlock = nullptr;
    test::beforeUnlink = nullptr;
    ASSERT_TRUE(started && unlinking) << "the sweep never came to remove the file";
    EXPECT_FALSE(failed) << failed->toStdString();
    EXPECT_EQ(test::bytesOf(folder + QStringLiteral("/report.txt")), QByteArray("the clerk's report"));
    EXPECT_EQ(entries(folder), QStringList{QStringLiteral("report.txt")});
}

// The sweeps take only the names of the shapes the program makes: a staging
// file's, and a kept copy's with the file's name after it, which is given
// its visible name in one rename. A user's files named like them stay.
TEST_F(FolderSweepTest, OnlyTheProgramsOwnShapesAreSwept)
{
    const QString folder = home(QStringLiteral("shapes"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const struct {
        const char *name;
        const char *after; // its name once swept; "" when removed, nullptr when left as it is
    } cases[] = {
        {".~tovaq.killed0001", ""},
        {".~tovaq.abcdefghij.xlsx", ""},
        {".~tovaq.abcdefghij.tar.gz", nullptr},
        {".~tovaq.ABCDEFGHIJ", nullptr},
        {".~tovaq.short", nullptr},
        {".~tovaq.kept.mine.txt", nullptr},
        {".~tovaq.kept.abcdefghij.", nullptr},
        {".~tovaq.kept.abcdefghij.report.txt", "report（原来的内容）.txt"},
        {".~tovaq.kept.abcdefgh12..notes", "notes（原来的内容）"},
        {".~tovaq.kept.abcdefgh34....", "（原来的内容）"},
        {".~tovaq.kept.abcdefgh56..", nullptr},
    };
    QStringList expected{QStringLiteral("next.txt")};
    for (const auto &c : cases) {
        const QString name = QString::fromUtf8(c.name);
        writeRaw(QStringLiteral("shapes/") + name, c.name);
        if (!c.after)
            expected << name;
        else if (*c.after)
            expected << QString::fromUtf8(c.after);
    }
    expected.sort();
    QStringList notices, steps;
    {
        const WriteNoticeGuard listen([&](const QString &text) { notices << text; });
        test::fileStep = [&](const QString &step) {
            if (step.contains(QStringLiteral(".~tovaq.kept.")))
                steps << step.section(u' ', 0, 0);
        };
        ASSERT_FALSE(writeBytes(folder + QStringLiteral("/next.txt"), "next"));
        test::fileStep = nullptr;
    }
    EXPECT_EQ(entries(folder), expected);
    for (const auto &c : cases) {
        if (c.after && *c.after) {
            EXPECT_EQ(test::bytesOf(folder + u'/' + QString::fromUtf8(c.after)), QByteArray(c.name));
        }
    }
    EXPECT_EQ(steps, (QStringList{"rename", "rename", "rename"}));
    ASSERT_EQ(notices.size(), 1) << notices.join(u'\n').toStdString();
    EXPECT_TRUE(notices[0].contains(folder + QStringLiteral("/report.txt 时")) &&
                notices[0].contains(folder + QStringLiteral("/.notes 时")))
        << notices[0].toStdString();
}

// Files planted under the kept copies' shape for one name, with many of the
// names they would be shown under taken already, cost a save one notice,
// and one try of a name for each copy or name taken.
TEST_F(FolderSweepTest, ManyCopiesForOneNameCostOneNoticeAndATryEach)
{
    const QString folder = home(QStringLiteral("planted"));
    constexpr int Copies = 300, Taken = 100;
    writeRaw(QStringLiteral("planted/report（原来的内容）.txt"), "the user's");
    for (int n = 2; n <= Taken; ++n)
        writeRaw(QStringLiteral("planted/report（原来的内容 %1）.txt").arg(n), "the user's");
    for (int i = 0; i < Copies; ++i)
        writeRaw(QStringLiteral("planted/.~tovaq.kept.%1.report.txt").arg(i, 10, 10, QLatin1Char('0')),
                 QByteArray::number(i));
    QStringList notices;
    int tries = 0;
    {
        const WriteNoticeGuard listen([&](const QString &text) { notices << text; });
        test::fileStep = [&](const QString &step) {
            tries += step.startsWith(QStringLiteral("rename ")) && step.contains(QStringLiteral(".~tovaq.kept."));
        };
        ASSERT_FALSE(writeBytes(folder + QStringLiteral("/other.txt"), "other"));
        test::fileStep = nullptr;
    }
    ASSERT_EQ(notices.size(), 1) << notices.join(u'\n').toStdString();
    EXPECT_TRUE(notices[0].contains(QStringLiteral("另外还有 %1 个").arg(Copies - 3))) << notices[0].toStdString();
    EXPECT_EQ(tries, Copies + Taken);
    EXPECT_EQ(entries(folder).size(), Copies + Taken + 1);
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/report（原来的内容 %1）.txt").arg(Taken + Copies)));
}

// A name planted in the kept copies' shape holds a line break and a change
// of writing direction: the notice shows neither, so the name cannot add a
// line of its own to it.
TEST_F(FolderSweepTest, ANoticeShowsNoLineBreakOrDirectionFromAName)
{
    const QString folder = home(QStringLiteral("crafted"));
    const QString name = QStringLiteral("a.txt\n\u202Ereport.txt");
    writeRaw(QStringLiteral("crafted/.~tovaq.kept.aaaaaaaaaa.") + name, "planted");
    QStringList notices;
    const WriteNoticeGuard listen([&](const QString &text) { notices << text; });
    ASSERT_FALSE(writeBytes(folder + QStringLiteral("/other.txt"), "other"));
    ASSERT_EQ(notices.size(), 1);
    EXPECT_FALSE(notices[0].contains(u'\n') || notices[0].contains(QChar(0x202E))) << notices[0].toStdString();
    EXPECT_TRUE(notices[0].contains(QStringLiteral("a.txt??report.txt"))) << notices[0].toStdString();
}

// A second name of a live file in one of the program's shapes is not a file
// the program left: no look over the folder takes it, shows it or removes
// it, and the file is written in place under its names.
TEST_F(FolderSweepTest, ASecondNameOfALiveFileIsNotALeftOver)
{
    const QString folder = home(QStringLiteral("linked"));
    const QString report = folder + QStringLiteral("/report.txt");
    writeRaw(QStringLiteral("linked/report.txt"), "live");
    const QStringList second{QStringLiteral(".~tovaq.kept.aaaaaaaaaa.report.txt"),
                             QStringLiteral(".~tovaq.bbbbbbbbbb")};
    for (const QString &name : second) {
        ASSERT_EQ(::link(QFile::encodeName(report).constData(), QFile::encodeName(folder + u'/' + name).constData()),
                  0);
    }
    QStringList notices;
    const WriteNoticeGuard listen([&](const QString &text) { notices << text; });
    ASSERT_FALSE(writeBytes(folder + QStringLiteral("/other.txt"), "other"));
    ASSERT_FALSE(writeBytes(report, "written"));
    sweepFolder(folder);
    EXPECT_EQ(notices, QStringList());
    QStringList expected = second;
    expected << QStringLiteral("other.txt") << QStringLiteral("report.txt");
    expected.sort();
    EXPECT_EQ(entries(folder), expected);
    EXPECT_EQ(test::bytesOf(folder + u'/' + second[0]), QByteArray("written"));
}

// A save to a name of either shape is refused, so no file the program said
// it saved is ever swept; a name that only begins like them is saved, and
// stays through the next run's sweep.
TEST_F(FolderSweepTest, ASaveUnderAShapeOfTheProgramsOwnIsRefused)
{
    const QString folder = home(QStringLiteral("names"));
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const char *name : {".~tovaq.backup2024.txt", ".~tovaq.kept.abcdefghij.a.txt"}) {
        const QString path = folder + u'/' + QString::fromLatin1(name);
        const Failure failed = writeBytes(path, "mine");
        ASSERT_TRUE(failed) << name;
        EXPECT_TRUE(failed->contains(path) &&
                    failed->contains(QStringLiteral("（这个名称是本程序临时文件的名称）")))
            << failed->toStdString();
    }
    const QString mine = folder + QStringLiteral("/.~tovaq.mine.txt");
    ASSERT_FALSE(writeBytes(mine, "mine"));
    sweepFolder(folder);
    EXPECT_EQ(entries(folder), QStringList{QStringLiteral(".~tovaq.mine.txt")});
    EXPECT_EQ(test::bytesOf(mine), QByteArray("mine"));
}

} // namespace
