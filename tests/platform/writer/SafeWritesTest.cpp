#include "InChild.h"
#include "OpenFileName.h"
#include "OtherProgramLock.h"
#include "SystemCalls.h"

#include "office/Workbook.h"
#include "office/XlsxFixture.h"
#include "platform/TextFiles.h"
#include "platform/writer/AtomicFile.h"
#include "platform/writer/OpenFile.h"
#include "support/ProgramFolderTest.h"
#include "tables/ResultFiles.h"

#include <QDir>
#include <QMap>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <future>

using namespace tovaq;
using test::ansi;
using test::flockFailure;

namespace {

class SafeWritesTest : public test::ProgramFolderTest {
protected:
    // Every kind of save the program makes, each onto a file that holds
    // `before`: a text, a result file and a workbook.
    struct Save {
        const char *name;
        std::function<Failure(const QString &)> run;
    };
    std::vector<Save> saves() const
    {
        // Each save is larger than the room left, and all but the last fit
        // in one write buffer.
        const QString line(100, u'甲');
        const QString big(40000, u'字');
        return {
            {"text.txt",
             [line](const QString &path) {
                 return writeLines(path, {line, line});
             }},
            {"between.txt",
             [line](const QString &) { return writeResultLines(QStringLiteral("between.txt"), {line}); }},
            {"big.txt", [big](const QString &path) { return writeTextFile(path, big); }},
            {"z1.xlsx",
             [](const QString &path) {
                 Workbook::Opened opened = Workbook::open(path);
                 if (!opened.book)
                     return opened.error;
                 opened.book->firstWorksheet().setText(2, 2, QStringLiteral("新"));
                 return opened.book->save();
             }},
        };
    }
    static bool isWorkbook(const char *name) { return QByteArray(name).endsWith(".xlsx"); }
    QByteArray original(const char *name) const
    {
        return isWorkbook(name) ? test::zipOf(test::templateParts()) : ansi(QStringLiteral("原来的内容\r\n"));
    }
    // Runs every save with writes failing; each reports its file, and every
    // file and the folder stay as they were.
    void expectEverySaveRefused(
        const QString &folder, const QString &reason, const std::function<void()> &beforeEach = [] {})
    {
        for (const Save &s : saves()) {
            beforeEach();
            const QString path = folder + u'/' + QString::fromLatin1(s.name);
            const QByteArray before = readFile(path);
            const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden);
            const Failure failed = s.run(path);
            ASSERT_TRUE(failed) << s.name;
            EXPECT_TRUE(failed->contains(path)) << failed->toStdString();
            EXPECT_TRUE(failed->contains(reason)) << failed->toStdString();
            EXPECT_EQ(readFile(path), before) << s.name;
            EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), entries) << s.name;
        }
    }
    static QByteArray readFile(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void writeOriginals() { writeOriginalsIn(home()); }
    void writeOriginalsIn(const QString &folder)
    {
        for (const Save &s : saves())
            writeRaw(folder + u'/' + QString::fromLatin1(s.name), original(s.name));
    }
};

TEST_F(SafeWritesTest, ADiskThatFillsUpKeepsEveryOriginal)
{
    writeOriginals();
    // A disk with room for 100 more bytes.
    qint64 room = 100;
    const WriteSeam full([&room](int fd, QByteArrayView bytes) -> ssize_t {
        if (room <= 0) {
            errno = ENOSPC;
            return -1;
        }
        const ssize_t n = ::write(fd, bytes.data(), std::min<qint64>(room, bytes.size()));
        room -= n;
        return n;
    });
    expectEverySaveRefused(home(), QStringLiteral("磁盘空间不足"), [&room] { room = 100; });
    // no staging file left
    EXPECT_EQ(QDir(home()).entryList(QDir::Files | QDir::Hidden).size(), saves().size());
}

TEST_F(SafeWritesTest, AFileSizeLimitFailsTheSaveInsteadOfEndingTheProgram)
{
    writeOriginals();
    ignoreFileSizeSignal();
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    small.rlim_cur = 64; // smaller than every save, larger than no original
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    expectEverySaveRefused(home(), QStringLiteral("文件超过了允许的大小"));
    setrlimit(RLIMIT_FSIZE, &old);
}

// Every save is staged in its target's folder, under a hidden name or, where
// the file system allows, none at all (the system then calls it "#<inode>"),
// and nothing of a workbook lands in the system's temporary folder. A staging
// file a killed run left goes at the next save into its folder; one that a
// running program holds stays.
TEST_F(SafeWritesTest, SavesAreStagedBesideTheirTargetAndLeftoversOfAKilledRunGo)
{
    const QString out = home(QStringLiteral("out")), temp = home(QStringLiteral("tmp"));
    ASSERT_TRUE(QDir().mkpath(out) && QDir().mkpath(temp));
    const QByteArray oldTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temp));
    writeRaw(QStringLiteral("out/.~tovaq.killed0001"), "half of a customer's workbook");
    writeRaw(QStringLiteral("out/.~tovaq.running001"), "being written");
    QFile running(out + QStringLiteral("/.~tovaq.running001"));
    ASSERT_TRUE(running.open(QIODevice::ReadOnly));
    ASSERT_EQ(flock(running.handle(), LOCK_EX | LOCK_NB), 0);
    writeRaw(QStringLiteral("z1.xlsx"), test::zipOf(test::templateParts()));

    QStringList staged;
    {
        const WriteSeam watch([&staged](int fd, QByteArrayView bytes) {
            staged << test::openFileName(fd);
            return ::write(fd, bytes.data(), bytes.size());
        });
        Workbook::Opened opened = Workbook::open(home(QStringLiteral("z1.xlsx")));
        ASSERT_TRUE(opened.book);
        opened.book->firstWorksheet().setText(2, 2, QStringLiteral("新"));
        ASSERT_FALSE(opened.book->saveAs(out + QStringLiteral("/r1.xlsx")));
        opened.book->worksheet(2)->setText(2, 2, QStringLiteral("打印"));
        ASSERT_FALSE(opened.book->printOut(2)); // its job is staged beside r1.xlsx too
    }
    qputenv("TMPDIR", oldTemp);
    // The save and the job beside it; the job's copy is staged in the print
    // folder by a writer that never replaces a file, and leaves nothing there
    // but the job.
    staged.removeDuplicates();
    ASSERT_EQ(staged.size(), 3) << staged.join(u' ').toStdString();
    EXPECT_EQ(QFileInfo(staged[0]).absolutePath(), out);
    EXPECT_EQ(QFileInfo(staged[1]).absolutePath(), out);
    EXPECT_EQ(QFileInfo(staged[2]).absolutePath(), QFileInfo(printDir()).absoluteFilePath());
    EXPECT_EQ(QDir(printDir()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("r1.xlsx")});
    const QRegularExpression stagingName(QStringLiteral("^(\\.~tovaq\\.|#[0-9]+$)"));
    for (const QString &path : staged)
        EXPECT_TRUE(stagingName.match(QFileInfo(path).fileName()).hasMatch()) << path.toStdString();
    EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral(".~tovaq.running001"), QStringLiteral("r1.xlsx")}));
    EXPECT_TRUE(QDir(temp).isEmpty());
}

// Some network mounts refuse every lock: saves go on without one, and no
// staging file is left behind.
TEST_F(SafeWritesTest, SavesGoOnWhereTheFileSystemOffersNoLocks)
{
    const QStringList entries{"between.txt", "big.txt", "text.txt", "z1.xlsx"};
    for (const int error : {ENOLCK, EOPNOTSUPP}) {
        writeOriginals();
        flockFailure = error;
        for (const Save &s : saves()) {
            const QString path = home(QString::fromLatin1(s.name));
            const QByteArray before = readFile(path);
            const Failure failed = s.run(path);
            EXPECT_FALSE(failed) << failed->toStdString();
            EXPECT_TRUE(readFile(path) != before) << s.name;
        }
        EXPECT_EQ(QDir(home()).entryList(QDir::Files | QDir::Hidden), entries) << error;
    }
    flockFailure = 0;
}

// In a child process with a mount namespace of its own, so nothing outlives
// it: a small tmpfs on `folder`, the result files written there too, and
// `checks` run once `fill` has put the originals there.
void onOwnTmpfs(const QString &folder, const std::function<void()> &fill, const std::function<void()> &checks)
{
    QDir().mkpath(folder);
    const QByteArray at = QFile::encodeName(folder);
    const test::ChildEnd end = test::inChild(
        [&at] {
            return unshare(CLONE_NEWNS) == 0 &&
                   mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                   mount("tmpfs", at.constData(), "tmpfs", 0, "size=256k") == 0;
        },
        [&] {
            fill();
            // The result file is written in the program folder, which is here.
            qputenv("TOVAQ_HOME", at);
            checks();
        });
    if (end == test::ChildEnd::NotArranged)
        GTEST_SKIP() << "no tmpfs may be mounted here";
    EXPECT_EQ(end, test::ChildEnd::Passed);
}

// The same on a real full file system, where the test may mount one.
TEST_F(SafeWritesTest, AFullFileSystemKeepsEveryOriginal)
{
    const QString folder = home(QStringLiteral("small"));
    onOwnTmpfs(
        folder,
        [&] {
            writeOriginalsIn(folder);
            QFile filler(folder + QStringLiteral("/filler"));
            filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
            const QByteArray block(4096, 'f');
            while (filler.write(block) == block.size()) {
            }
        },
        [&] { expectEverySaveRefused(folder, QStringLiteral("磁盘空间不足")); });
}

// A file no one may write, a folder no one may write and a folder of another
// user, and a file system mounted read-only: each save is refused before
// anything is written, naming its file and the reason.
TEST_F(SafeWritesTest, AFileNoOneMayWriteIsRefusedAsReadOnly)
{
    writeOriginals();
    for (const Save &s : saves())
        ASSERT_TRUE(QFile::setPermissions(home(QString::fromLatin1(s.name)), QFileDevice::ReadOwner |
                                                                                 QFileDevice::ReadGroup |
                                                                                 QFileDevice::ReadOther));
    // Refused even where the program could replace it, run as an administrator.
    expectEverySaveRefused(home(), QStringLiteral("（文件是只读的）"));
}

TEST_F(SafeWritesTest, AReadOnlyFileSystemIsNamedAsTheReason)
{
    const QString folder = home(QStringLiteral("mounted"));
    onOwnTmpfs(
        folder,
        [&] {
            writeOriginalsIn(folder);
            ASSERT_EQ(mount(nullptr, QFile::encodeName(folder).constData(), nullptr, MS_REMOUNT | MS_RDONLY,
                            nullptr),
                      0);
        },
        [&] { expectEverySaveRefused(folder, QStringLiteral("（文件系统是只读的）")); });
}

// Run as another user, since an administrator may write any folder.
TEST_F(SafeWritesTest, AFolderTheUserMayNotWriteIsNamedAsTheReason)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "the folders are given to another user, which needs an administrator's rights";
    const test::User user = test::freeUser(0);
    struct Case {
        const char *folder;
        uid_t owner;
        QFileDevice::Permissions mode;
        QString reason;
    } cases[] = {
        {"readonly", user.uid, QFileDevice::ReadOwner | QFileDevice::ExeOwner,
         QStringLiteral("（文件夹是只读的）")},
        {"others", 0,
         QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther |
             QFileDevice::ExeOther,
         QStringLiteral("（没有在文件夹 %1 中新建文件的权限）")},
    };
    // The test's folder is the administrator's alone.
    const QByteArray top = QFile::encodeName(QFileInfo(home()).absolutePath());
    ASSERT_EQ(::chmod(top.constData(), 0755), 0);
    for (const Case &c : cases) {
        const QString folder = home(QString::fromLatin1(c.folder));
        writeOriginalsIn(folder);
        for (const QString &name : QDir(folder).entryList(QDir::Files))
            ASSERT_EQ(::chown(QFile::encodeName(QDir(folder).filePath(name)).constData(), user.uid, user.gid),
                      0);
        ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), c.owner, c.owner), 0);
        ASSERT_TRUE(QFile::setPermissions(folder, c.mode));
        const test::ChildEnd end = test::inChild(test::as(user), [&] {
            qputenv("TOVAQ_HOME", QFile::encodeName(folder));
            expectEverySaveRefused(folder, QString(c.reason).replace(QStringLiteral("%1"), folder));
        });
        EXPECT_EQ(end, test::ChildEnd::Passed) << c.folder;
    }
}

// Another program that keeps a file locked, as a whole or by a record lock,
// exclusive or shared, holds a save in place and an append up for a few
// seconds at most: each then fails, naming the file and the reason, and the
// file stays as it was.
TEST_F(SafeWritesTest, AFileAnotherProgramKeepsLockedFailsTheWriteInTime)
{
    using test::LockKind;
    const struct {
        const char *name;
        LockKind kind;
    } locks[] = {
        {"exclusive", LockKind::WholeExclusive},
        {"shared", LockKind::WholeShared},
        {"record", LockKind::Record},
        {"record-read", LockKind::RecordRead},
    };
    struct Write {
        QString what, path;
        std::future<Failure> done;
    };
    std::vector<std::unique_ptr<test::OtherProgramLock>> others;
    std::vector<Write> writes;
    for (const auto &lock : locks) {
        const QString first = home(QString::fromLatin1(lock.name)),
                      second = home(QString::fromLatin1(lock.name) + QStringLiteral(" too"));
        writeRaw(first, "old");
        ASSERT_EQ(::link(QFile::encodeName(first).constData(), QFile::encodeName(second).constData()), 0);
        others.push_back(std::make_unique<test::OtherProgramLock>(first, lock.kind));
        ASSERT_TRUE(others.back()->holding()) << lock.name;
    }
    // Every write waits at once, so the test waits the time once.
    for (const auto &lock : locks) {
        const QString first = home(QString::fromLatin1(lock.name));
        writes.push_back({QStringLiteral("save in place, %1").arg(lock.name), first,
                          std::async(std::launch::async, [first] { return writeBytes(first, "new"); })});
        writes.push_back(
            {QStringLiteral("append, %1").arg(lock.name), first,
             std::async(std::launch::async, [first] { return appendLine(first, QStringLiteral("new")); })});
    }
    for (Write &w : writes) {
        SCOPED_TRACE(w.what.toStdString());
        ASSERT_EQ(w.done.wait_for(std::chrono::seconds(60)), std::future_status::ready) << "waited for ever";
        const Failure failed = w.done.get();
        ASSERT_TRUE(failed);
        EXPECT_TRUE(failed->contains(w.path) &&
                    failed->contains(QStringLiteral("（文件正被另一个程序使用）")))
            << failed->toStdString();
        EXPECT_EQ(readFile(w.path), QByteArray("old"));
    }
    EXPECT_EQ(QDir(home()).entryList(QDir::Files | QDir::Hidden).size(), 2 * std::size(locks));
}

// A program that rewrites a file under a record lock (lockf, fcntl) is
// waited for: a save in place and an append then come after its bytes,
// never among them.
TEST_F(SafeWritesTest, WritesWaitForAProgramThatRewritesTheFileUnderARecordLock)
{
    const QByteArray theirs(1000, 'x'), ours(1000, 'y');
    const struct {
        const char *name;
        std::function<Failure(const QString &)> write;
        QByteArray result;
    } cases[] = {
        {"save in place", [&ours](const QString &path) { return writeBytes(path, ours); }, ours},
        {"append", [](const QString &path) { return appendLine(path, QStringLiteral("ours")); },
         theirs + "ours\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = home(QString::fromLatin1(c.name));
        writeRaw(path, QByteArray(1000, 'o'));
        ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(path + u'2').constData()), 0);
        const test::OtherProgramLock other(
            path, test::LockKind::Record,
            [&theirs](int fd) {
                // Their bytes go in two steps, far enough apart to be seen.
                if (::ftruncate(fd, 0) != 0 || ::write(fd, theirs.data(), 700) != 700)
                    _exit(1);
                ::usleep(200000);
                if (::write(fd, theirs.data() + 700, 300) != 300)
                    _exit(1);
            },
            100);
        ASSERT_TRUE(other.holding());
        EXPECT_FALSE(c.write(path));
        const QByteArray result = readFile(path);
        EXPECT_TRUE(result == c.result)
            << result.size() << " bytes, beginning " << result.left(8).toStdString() << ", ending "
            << result.right(8).toStdString();
    }
}

// A save through any chain of links to a device, a named pipe or a socket
// is refused before anything is written, as an append is: the node stays
// what it is and every link stays a link.
TEST_F(SafeWritesTest, ASaveRefusesWhatIsNotARegularFile)
{
    const QString folder = home(QStringLiteral("nodes"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const auto at = [&folder](const char *name) {
        return QFile::encodeName(folder + u'/' + QLatin1String(name));
    };
    ASSERT_EQ(::mkfifo(at("pipe").constData(), 0666), 0);
    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(at("socket").size(), qsizetype(sizeof address.sun_path));
    std::memcpy(address.sun_path, at("socket").constData(), at("socket").size());
    ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    // A device node of the null device, where this run may make one.
    const bool device = ::mknod(at("null").constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    std::vector<std::pair<const char *, const char *>> links{{"to-pipe.txt", "pipe"},
                                                             {"to-socket.txt", "socket"},
                                                             {"chain.txt", "to-pipe.txt"},
                                                             {"chain2.txt", "chain.txt"}};
    if (device)
        links.insert(links.end(), {{"to-null.txt", "null"}, {"null-chain.txt", "to-null.txt"}});
    QStringList saved{"pipe", "socket"};
    if (device)
        saved << "null";
    for (const auto &[name, text] : links) {
        ASSERT_EQ(::symlink(text, at(name).constData()), 0);
        saved << QString::fromLatin1(name);
    }
    const auto type = [](const QString &path) {
        struct stat st {};
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & S_IFMT : 0;
    };
    QMap<QString, mode_t> types;
    for (const QString &name : QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        types[name] = type(folder + u'/' + name);

    for (const QString &name : saved) {
        const QString path = folder + u'/' + name;
        for (const Failure &failed : {writeBytes(path, "new"), appendLine(path, QStringLiteral("new"))}) {
            ASSERT_TRUE(failed) << name.toStdString();
            EXPECT_TRUE(failed->contains(path) && failed->contains(QStringLiteral("（不是普通的文件）")))
                << failed->toStdString();
        }
    }
    for (const QString &name :
         QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot | QDir::Hidden))
        EXPECT_EQ(type(folder + u'/' + name), types.value(name, 1)) << name.toStdString();
    EXPECT_EQ(types.size(), saved.size());
    ::close(listening);
    if (!device)
        GTEST_SKIP() << "no device node may be made here; pipes and sockets were checked";
}

// A named pipe, a link and a folder named like staging files are left
// alone by the sweep before a save, and the save never waits on them; a
// staging file a killed run left still goes.
TEST_F(SafeWritesTest, TheSweepTakesOnlyRegularFilesItCanLock)
{
    const QString folder = home(QStringLiteral("swept"));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/.~tovaq.folder0001")));
    writeRaw(QStringLiteral("swept/kept.txt"), "kept");
    writeRaw(QStringLiteral("swept/.~tovaq.killed0001"), "half a file");
    const QByteArray pipe = QFile::encodeName(folder + QStringLiteral("/.~tovaq.pipe000001"));
    ASSERT_EQ(::mkfifo(pipe.constData(), 0644), 0);
    ASSERT_EQ(
        ::symlink("kept.txt", QFile::encodeName(folder + QStringLiteral("/.~tovaq.link000001")).constData()),
        0);

    auto save = std::async(std::launch::async, [&] {
        return writeTextFile(folder + QStringLiteral("/x.txt"), QStringLiteral("x"));
    });
    if (save.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        // A reader waiting for a writer on the pipe: one comes, so the test ends.
        ::close(::open(pipe.constData(), O_WRONLY | O_NONBLOCK));
        FAIL() << "the save waited on a named pipe";
    }
    EXPECT_FALSE(save.get());
    EXPECT_EQ(
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
        (QStringList{".~tovaq.folder0001", ".~tovaq.link000001", ".~tovaq.pipe000001", "kept.txt", "x.txt"}));
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/.~tovaq.link000001")).isSymLink());
    EXPECT_EQ(readRaw(QStringLiteral("swept/kept.txt")), QByteArray("kept"));
}

} // namespace
