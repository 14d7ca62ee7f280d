#include "office/Workbook.h"
#include "office/XlsxFixture.h"
#include "platform/AtomicFile.h"
#include "platform/TextFiles.h"
#include "support/ProgramFolderTest.h"
#include "tables/ResultFiles.h"

#include <QDir>

#include <dlfcn.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

using namespace tovaq;
using test::ansi;

namespace {
// Set, every flock fails with it, as on a file system that offers no locks.
int flockFailure = 0;
} // namespace

// Stands in for the C library's flock in this binary.
extern "C" int flock(int fd, int operation) noexcept
{
    if (flockFailure) {
        errno = flockFailure;
        return -1;
    }
    static const auto real = reinterpret_cast<int (*)(int, int)>(dlsym(RTLD_NEXT, "flock"));
    return real(fd, operation);
}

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
    void writeOriginals()
    {
        for (const Save &s : saves())
            writeRaw(QString::fromLatin1(s.name), original(s.name));
    }
};

TEST_F(SafeWritesTest, ADiskThatFillsUpKeepsEveryOriginal)
{
    writeOriginals();
    // A disk with room for 100 more bytes.
    qint64 room = 100;
    const AtomicFile::SeamGuard full([&room](QIODevice &device, QByteArrayView bytes) -> qint64 {
        if (room <= 0) {
            errno = ENOSPC;
            return -1;
        }
        const qint64 n = device.write(bytes.data(), std::min<qint64>(room, bytes.size()));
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

// Every save is staged under a hidden name in its target's folder, and
// nothing of a workbook lands in the system's temporary folder. A staging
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
        const AtomicFile::SeamGuard watch([&staged](QIODevice &device, QByteArrayView bytes) {
            staged << static_cast<QFile &>(device).fileName();
            return device.write(bytes.data(), bytes.size());
        });
        Workbook::Opened opened = Workbook::open(home(QStringLiteral("z1.xlsx")));
        ASSERT_TRUE(opened.book);
        opened.book->firstWorksheet().setText(2, 2, QStringLiteral("新"));
        ASSERT_FALSE(opened.book->saveAs(out + QStringLiteral("/r1.xlsx")));
        opened.book->worksheet(2)->setText(2, 2, QStringLiteral("打印"));
        ASSERT_FALSE(opened.book->printOut(2)); // its job is staged beside r1.xlsx too
    }
    qputenv("TMPDIR", oldTemp);
    // The save; the job's copy is staged in the print folder by a writer
    // that never replaces a file, and leaves nothing there but the job.
    ASSERT_EQ(staged.size(), 1);
    EXPECT_EQ(QFileInfo(staged[0]).absolutePath(), out);
    EXPECT_EQ(QDir(printDir()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("r1.xlsx")});
    for (const QString &path : staged)
        EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QStringLiteral(".~tovaq."))) << path.toStdString();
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

// The same on a real full file system, where the test may mount one: in a
// child process with a mount namespace of its own, so nothing outlives it.
TEST_F(SafeWritesTest, AFullFileSystemKeepsEveryOriginal)
{
    const QString folder = home(QStringLiteral("small"));
    QDir().mkpath(folder);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const QByteArray at = QFile::encodeName(folder);
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", at.constData(), "tmpfs", 0, "size=256k") != 0)
            _exit(77);
        for (const Save &s : saves())
            writeRaw(QStringLiteral("small/") + QString::fromLatin1(s.name), original(s.name));
        QFile filler(folder + QStringLiteral("/filler"));
        filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size()) {
        }
        // The result file is written in the program folder, which is here.
        qputenv("TOVAQ_HOME", at);
        expectEverySaveRefused(folder, QStringLiteral("磁盘空间不足"));
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "no tmpfs may be mounted here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
