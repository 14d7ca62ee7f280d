#include "FileFacts.h"
#include "OpenFileName.h"
#include "SystemCalls.h"

#include "platform/TextFiles.h"
#include "platform/writer/FolderSweep.h"
#include "platform/writer/HiddenNames.h"
#include "platform/writer/OpenFile.h"
#include "platform/writer/WriteNotices.h"
#include "support/ProgramFolderTest.h"

#include <QDir>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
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

// On a file system that offers no file without a name, another run sweeps
// the folder at the worst moment: between this run's making its staging
// file and locking it, its unlink held back until this run has locked the
// file and begun to write. The save keeps a file of its own and ends saved;
// the one the sweep took is gone.
TEST_F(FolderSweepTest, ASweepNeverRemovesAFileARunHasJustMade)
{
    test::unnamedFileFailure = EOPNOTSUPP;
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
    test::unnamedFileFailure = 0;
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

// Files planted under the kept copies' shape cost a save one notice, and
// one try of a name for each copy or name taken: many for one name, with
// many of the names they would be shown under taken already; one each for
// names that differ only in their leading dots, or only past the room a
// copy's name has for them.
TEST_F(FolderSweepTest, ManyCopiesCostOneNoticeAndATryEach)
{
    const QString cjk(80, QChar(0x7532));
    const struct {
        const char *folder;
        std::function<QString(int i)> fileName; // of the i-th copy's file
        int copies, taken;
    } cases[] = {
        {"one name", [](int) { return QStringLiteral("report.txt"); }, 300, 100},
        {"leading dots", [](int i) { return QString(i + 1, u'.') + QStringLiteral("report.txt"); }, 200, 0},
        {"long names", [&](int i) { return cjk + QStringLiteral("%1.txt").arg(i, 3, 10, QLatin1Char('0')); },
         200, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.folder);
        const QString folder = home(QString::fromLatin1(c.folder));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString shownName = test::shownCopyName(c.fileName(0), 1);
        for (int n = 1; n <= c.taken; ++n)
            writeRaw(folder + u'/' + test::shownCopyName(c.fileName(0), n), "the user's");
        for (int i = 0; i < c.copies; ++i) {
            if (QFile::encodeName(c.fileName(i)).size() > 200)
                writeRaw(folder + u'/' + c.fileName(i), "live");
            writeRaw(folder + u'/' + test::keptCopyName(c.fileName(i)), QByteArray::number(i));
        }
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
        EXPECT_TRUE(notices[0].contains(QStringLiteral("另外还有 %1 个").arg(c.copies - 3)))
            << notices[0].toStdString();
        EXPECT_EQ(tries, c.copies + c.taken);
        EXPECT_TRUE(QFile::exists(folder + u'/' + test::shownCopyName(c.fileName(0), c.taken + c.copies)))
            << shownName.toStdString();
        EXPECT_EQ(QDir(folder).entryList({QStringLiteral(".~tovaq.*")}, QDir::Files | QDir::Hidden),
                  QStringList());
    }
}

// A name planted in the kept copies' shape holds a line break and a change
// of writing direction: the notice shows neither, so the name cannot add a
// line of its own to it.
TEST_F(FolderSweepTest, ANoticeShowsNoLineBreakOrDirectionFromAName)
{
    const QString folder = home(QStringLiteral("crafted"));
    const QString name = QStringLiteral("a.txt\n\u202Ereport\U000E0041\u200D.txt");
    writeRaw(QStringLiteral("crafted/.~tovaq.kept.aaaaaaaaaa.") + name, "planted");
    QStringList notices;
    const WriteNoticeGuard listen([&](const QString &text) { notices << text; });
    ASSERT_FALSE(writeBytes(folder + QStringLiteral("/other.txt"), "other"));
    ASSERT_EQ(notices.size(), 1);
    EXPECT_FALSE(notices[0].contains(u'\n') || notices[0].contains(QChar(0x202E))) << notices[0].toStdString();
    EXPECT_TRUE(notices[0].contains(QStringLiteral("a.txt??report?\u200D.txt"))) << notices[0].toStdString();
}

// A second name of a live file in a kept copy's shape is not a copy the
// program left: no look over the folder shows it, whether it was there
// before the look or put in the copy's place between the look and the
// rename, and the file is written in place under its names. A second name
// in a staging file's shape is only a name, which goes.
TEST_F(FolderSweepTest, ASecondNameOfALiveFileIsNotACopy)
{
    for (const bool swappedIn : {false, true}) {
        SCOPED_TRACE(swappedIn ? "swapped in" : "there before");
        const QString folder = home(swappedIn ? QStringLiteral("swapped") : QStringLiteral("linked"));
        const QString report = folder + QStringLiteral("/report.txt"),
                      kept = folder + QStringLiteral("/.~tovaq.kept.aaaaaaaaaa.report.txt"),
                      spare = folder + QStringLiteral("/spare");
        writeRaw(report, "live");
        const auto link = [](const QString &from, const QString &to) {
            return ::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
        };
        if (swappedIn) {
            writeRaw(kept, "planted");
            ASSERT_TRUE(link(report, spare));
            test::fileStep = [&](const QString &step) {
                if (step.startsWith(QStringLiteral("rename ") + kept + u' '))
                    std::rename(QFile::encodeName(spare).constData(), QFile::encodeName(kept).constData());
            };
        } else {
            ASSERT_TRUE(link(report, kept));
        }
        ASSERT_TRUE(link(report, folder + QStringLiteral("/.~tovaq.bbbbbbbbbb")));
        QStringList notices;
        const WriteNoticeGuard listen([&](const QString &text) { notices << text; });
        ASSERT_FALSE(writeBytes(folder + QStringLiteral("/other.txt"), "other"));
        test::fileStep = nullptr;
        ASSERT_FALSE(writeBytes(report, "written"));
        sweepFolder(folder);
        EXPECT_EQ(notices, QStringList());
        EXPECT_EQ(entries(folder),
                  (QStringList{QStringLiteral(".~tovaq.kept.aaaaaaaaaa.report.txt"), QStringLiteral("other.txt"),
                               QStringLiteral("report.txt")}));
        EXPECT_EQ(test::bytesOf(kept), QByteArray("written"));
    }
}

// A run killed while it moved a file by a link and an unlink (a file system
// without a rename that never replaces) leaves it under a staging file's
// name too: the next look removes that name, and the file is what it was
// to be, a new file of one name or a copy shown as such.
TEST_F(FolderSweepTest, AStagingNameLeftBesideAMovedFileGoes)
{
    const QString folder = home(QStringLiteral("moved"));
    const struct {
        const char *staged, *movedTo, *bytes;
    } cases[] = {
        {".~tovaq.cccccccccc", "new.txt", "a new file"},
        {".~tovaq.dddddddddd", ".~tovaq.kept.eeeeeeeeee.report.txt", "old bytes"},
    };
    for (const auto &c : cases) {
        writeRaw(QStringLiteral("moved/") + QString::fromLatin1(c.staged), c.bytes);
        ASSERT_EQ(::link(QFile::encodeName(folder + u'/' + QString::fromLatin1(c.staged)).constData(),
                         QFile::encodeName(folder + u'/' + QString::fromLatin1(c.movedTo)).constData()),
                  0);
    }
    QStringList notices;
    const WriteNoticeGuard listen([&](const QString &text) { notices << text; });
    sweepFolder(folder);
    EXPECT_EQ(entries(folder), (QStringList{QStringLiteral("new.txt"), QStringLiteral("report（原来的内容）.txt")}));
    EXPECT_EQ(test::statOf(folder + QStringLiteral("/new.txt")).st_nlink, 1u);
    EXPECT_EQ(test::bytesOf(folder + QStringLiteral("/new.txt")), QByteArray("a new file"));
    EXPECT_EQ(test::bytesOf(folder + QStringLiteral("/report（原来的内容）.txt")), QByteArray("old bytes"));
    EXPECT_EQ(notices.size(), 1);
}

// A save or a line added to a name of either shape is refused, so no file
// the program said it wrote is ever swept; a name that only begins like them
// is saved, and stays through the next run's sweep.
TEST_F(FolderSweepTest, ASaveUnderAShapeOfTheProgramsOwnIsRefused)
{
    const QString folder = home(QStringLiteral("names"));
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const char *name : {".~tovaq.backup2024.txt", ".~tovaq.kept.abcdefghij.a.txt"}) {
        const QString path = folder + u'/' + QString::fromLatin1(name);
        for (const Failure &failed : {writeBytes(path, "mine"), appendLine(path, QStringLiteral("mine"))}) {
            ASSERT_TRUE(failed) << name;
            EXPECT_TRUE(failed->contains(path) &&
                        failed->contains(QStringLiteral("（这个名称是本程序临时文件的名称）")))
                << failed->toStdString();
        }
    }
    const QString mine = folder + QStringLiteral("/.~tovaq.mine.txt");
    ASSERT_FALSE(writeBytes(mine, "mine"));
    sweepFolder(folder);
    EXPECT_EQ(entries(folder), QStringList{QStringLiteral(".~tovaq.mine.txt")});
    EXPECT_EQ(test::bytesOf(mine), QByteArray("mine"));
}

} // namespace
