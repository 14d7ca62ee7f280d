#include "FileFacts.h"
#include "InChild.h"

#include "platform/TextFiles.h"
#include "platform/writer/AtomicFile.h"
#include "platform/writer/FolderSweep.h"
#include "platform/writer/WriteNotices.h"
#include "support/ProgramFolderTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sched.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

using namespace tovaq;

namespace {

// Names as the file system holds them, which need not be text: a name in
// an older code page, or one cut in the middle of a character.
const QByteArray NotText("r\xff" "port.txt");
const QByteArray Replaced("r\xef\xbf\xbd" "port.txt");

class FileNamesTest : public test::ProgramFolderTest {
protected:
    // Qt removes no name that is not text: the program folder's files go by
    // their bytes first, so the test leaves nothing behind.
    void TearDown() override
    {
        ::nftw(
            QFile::encodeName(home()).constData(),
            [](const char *path, const struct stat *, int, FTW *at) { return at->level > 0 ? ::remove(path) : 0; },
            16, FTW_DEPTH | FTW_PHYS);
        ProgramFolderTest::TearDown();
    }

    // The names of `folder` as its file system holds them, in order.
    static QList<QByteArray> bytesIn(const QString &folder)
    {
        QList<QByteArray> names;
        DIR *dir = ::opendir(QFile::encodeName(folder).constData());
        while (const dirent *entry = dir ? ::readdir(dir) : nullptr)
            if (qstrcmp(entry->d_name, ".") != 0 && qstrcmp(entry->d_name, ".."))
                names << QByteArray(entry->d_name);
        if (dir)
            ::closedir(dir);
        std::sort(names.begin(), names.end());
        return names;
    }
    static QByteArray bytesAt(const QString &folder, const QByteArray &name)
    {
        QFile file;
        const int fd = ::open((QFile::encodeName(folder) + '/' + name).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
            return QByteArray("(missing)");
        return file.readAll();
    }
    static bool linked(const QString &folder, const QByteArray &target, const char *name)
    {
        return ::symlink(target.constData(), (QFile::encodeName(folder) + '/' + name).constData()) == 0;
    }
    static void made(const QString &folder, const QByteArray &name, const QByteArray &bytes)
    {
        const int fd = ::open((QFile::encodeName(folder) + '/' + name).constData(),
                              O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
        ::close(fd);
    }
};

// A file whose name is not text is reached through a link to it, to a
// folder of such a name, and with a second name (so it is written in
// place): a save through the link writes that very file, and so does a
// line added through a link; no file is ever made under a name with
// replacement marks in it.
TEST_F(FileNamesTest, ANameThatIsNotTextIsTheFileWritten)
{
    const struct {
        const char *name;
        bool append, secondName, throughFolder;
    } cases[] = {
        {"a save", false, false, false},
        {"a save written in place", false, true, false},
        {"a save into a folder", false, false, true},
        {"an append", true, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString dir = home(QString::fromLatin1(c.name));
        ASSERT_TRUE(QDir().mkpath(dir));
        QString folder = dir;
        if (c.throughFolder) {
            ASSERT_EQ(::mkdir((QFile::encodeName(dir) + "/d\xff").constData(), 0755), 0);
            ASSERT_TRUE(linked(dir, "d\xff", "sub"));
            folder = dir + QStringLiteral("/sub");
        }
        made(folder, NotText, "old\r\n");
        if (c.secondName) {
            ASSERT_EQ(::link((QFile::encodeName(folder) + '/' + NotText).constData(),
                             QFile::encodeName(folder + QStringLiteral("/second.txt")).constData()),
                      0);
        }
        ASSERT_TRUE(linked(folder, NotText, "report.txt"));
        const QString path = folder + QStringLiteral("/report.txt");
        const Failure failed = c.append ? appendLine(path, QStringLiteral("new")) : writeBytes(path, "new\r\n");
        ASSERT_FALSE(failed) << failed->toStdString();
        EXPECT_EQ(bytesAt(folder, NotText), QByteArray(c.append ? "old\r\nnew\r\n" : "new\r\n"));
        const QList<QByteArray> names = bytesIn(folder);
        EXPECT_FALSE(names.contains(Replaced));
        EXPECT_EQ(names.size(), c.secondName ? 3 : 2);
        if (c.throughFolder) {
            EXPECT_EQ(bytesIn(dir), (QList<QByteArray>{"d\xff", "sub"}));
        }
    }
}

// A path that came in as text (a dialog, a folder's listing) holds a
// replacement mark where a name held bytes that are not text. A save, a
// line added and a folder made under such a name that names nothing are
// refused before anything is made (a missing folder above it too), saying
// why, and the real file keeps its bytes; a file or folder whose real name
// holds the mark is written as asked.
TEST_F(FileNamesTest, ANameReadAsTextWithReplacementMarksIsNoOtherFile)
{
    const QString dir = home(QStringLiteral("marks"));
    ASSERT_TRUE(QDir().mkpath(dir));
    made(dir, NotText, "old\r\n");
    ASSERT_EQ(::mkdir((QFile::encodeName(dir) + "/d\xff").constData(), 0755), 0);
    made(dir, "d\xff/inside.txt", "old\r\n");
    const QString unreadable = QStringLiteral("（名称中有无法读作文字的字符，没有这个名称的文件或文件夹）");
    const QString file = dir + u'/' + QFile::decodeName(NotText);
    const QString throughFolder = dir + u'/' + QFile::decodeName("d\xff") + QStringLiteral("/inside.txt");
    ASSERT_TRUE(file.contains(QChar::ReplacementCharacter) &&
                throughFolder.contains(QChar::ReplacementCharacter));
    for (const QString &path : {file, throughFolder}) {
        SCOPED_TRACE(path.toStdString());
        for (const bool append : {false, true}) {
            const Failure failed =
                append ? appendLine(path, QStringLiteral("new")) : writeBytes(path, "new\r\n");
            ASSERT_TRUE(failed);
            EXPECT_EQ(*failed, QStringLiteral("无法写入文件：") + path + unreadable);
        }
    }
    EXPECT_EQ(makeFolder(QFileInfo(throughFolder).path() + QStringLiteral("/made")), unreadable);
    const QString marked = QFileInfo(throughFolder).path().section(u'/', -1);
    EXPECT_EQ(makeFolder(dir + QStringLiteral("/new/") + marked + QStringLiteral("/made")), unreadable);
    EXPECT_EQ(bytesAt(dir, NotText), QByteArray("old\r\n"));
    EXPECT_EQ(bytesIn(dir), (QList<QByteArray>{"d\xff", NotText}));
    EXPECT_EQ(bytesAt(dir, "d\xff/inside.txt"), QByteArray("old\r\n"));
    // Nor the folders a link leads to.
    ASSERT_EQ(::symlink("new/newer", (QFile::encodeName(dir) + "/out").constData()), 0);
    EXPECT_EQ(makeFolder(dir + QStringLiteral("/out/") + marked + QStringLiteral("/made")), unreadable);
    EXPECT_EQ(bytesIn(dir), (QList<QByteArray>{"d\xff", "out", NotText}));
    // Nor those before a "..", the path's own or a link's, past which the
    // marked name lies.
    ASSERT_EQ(::symlink("mA/../mB", (QFile::encodeName(dir) + "/lnk").constData()), 0);
    for (const QString &path : {dir + QStringLiteral("/n1/../") + marked,
                                dir + QStringLiteral("/n2/n3/../../") + marked + QStringLiteral("/x"),
                                dir + QStringLiteral("/lnk/") + marked}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(makeFolder(path), unreadable);
    }
    EXPECT_EQ(bytesIn(dir), (QList<QByteArray>{"d\xff", "lnk", "out", NotText}));

    // Names that hold the mark itself.
    made(dir, Replaced, "old\r\n");
    ASSERT_EQ(::mkdir((QFile::encodeName(dir) + "/d" + Replaced).constData(), 0755), 0);
    const QString own = dir + u'/' + QFile::decodeName(Replaced);
    EXPECT_FALSE(writeBytes(own, "new\r\n"));
    EXPECT_FALSE(appendLine(own, QStringLiteral("more")));
    EXPECT_EQ(bytesAt(dir, Replaced), QByteArray("new\r\nmore\r\n"));
    EXPECT_FALSE(writeBytes(
        dir + QStringLiteral("/d") + QFile::decodeName(Replaced) + QStringLiteral("/new.txt"), "new"));
    EXPECT_EQ(bytesAt(dir, "d" + Replaced + "/new.txt"), QByteArray("new"));
    EXPECT_EQ(bytesAt(dir, NotText), QByteArray("old\r\n"));
}

// A kept copy of such a file that a killed run left, and a staging file it
// left: the next save into the folder shows the copy under the file's own
// name with the mark, byte for byte, tells of it once, and removes the
// staging file.
TEST_F(FileNamesTest, ACopyOfAFileWhoseNameIsNotTextIsShownBesideIt)
{
    const QString dir = home(QStringLiteral("copies"));
    ASSERT_TRUE(QDir().mkpath(dir));
    made(dir, NotText, "the file");
    made(dir, ".~tovaq.kept.k1ll3d0001." + NotText, "its old bytes");
    made(dir, ".~tovaq.k1ll3d0002", "a staging file");
    QStringList notices;
    const WriteNoticeGuard listen([&](const QString &text) { notices << text; });
    const Failure failed = writeBytes(dir + QStringLiteral("/other.txt"), "other");
    ASSERT_FALSE(failed) << failed->toStdString();
    const QByteArray shown = "r\xff" "port" + QStringLiteral("（原来的内容）").toUtf8() + ".txt";
    EXPECT_EQ(bytesIn(dir), (QList<QByteArray>{"other.txt", NotText, shown}));
    EXPECT_EQ(bytesAt(dir, shown), QByteArray("its old bytes"));
    EXPECT_EQ(notices.size(), 1);
}

// A path that names no file is refused with the reason, for a save and a
// line added alike, and nothing is made under any name: one that ends in
// "/" names a folder, made or not; one with a null character would be read
// only up to it; one that goes through a file names nothing in it.
TEST_F(FileNamesTest, APathThatNamesNoFileIsRefusedWithTheReason)
{
    const QString dir = home(QStringLiteral("slash"));
    ASSERT_TRUE(QDir().mkpath(dir + QStringLiteral("/there")));
    writeRaw(dir + QStringLiteral("/afile"), "a file");
    const QString slash = QStringLiteral("（路径以“/”结尾，指的是文件夹而不是文件）");
    const struct {
        QString path, reason;
    } cases[] = {
        {dir + QStringLiteral("/name/"), slash},
        {dir + QStringLiteral("/name/."), slash},
        {dir + QStringLiteral("/there/"), slash},
        {dir + QStringLiteral("/rep") + QChar(0) + QStringLiteral("ort.txt"), QStringLiteral("（路径中有空字符）")},
        {dir + QStringLiteral("/afile/report.txt"), QStringLiteral("（路径中的一部分不是文件夹）")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        for (const bool append : {false, true}) {
            const Failure failed = append ? appendLine(c.path, QStringLiteral("a line")) : writeBytes(c.path, "bytes");
            ASSERT_TRUE(failed);
            EXPECT_TRUE(failed->endsWith(c.reason)) << failed->toStdString();
        }
    }
    EXPECT_EQ(test::namesIn(dir), (QStringList{QStringLiteral("afile"), QStringLiteral("there")}));
    EXPECT_EQ(test::namesIn(dir + QStringLiteral("/there")), QStringList());
}

// A folder of the path is swapped back and forth with a link and with a
// plain file while many saves run through that name: a save that fails
// says why.
TEST_F(FileNamesTest, ASaveThroughANameThatKeepsChangingSaysWhyItFailed)
{
    const QString dir = home(QStringLiteral("swapped"));
    ASSERT_TRUE(QDir().mkpath(dir + QStringLiteral("/a")));
    ASSERT_TRUE(QDir().mkpath(dir + QStringLiteral("/elsewhere")));
    writeRaw(dir + QStringLiteral("/c"), "a plain file");
    const QByteArray a = QFile::encodeName(dir + QStringLiteral("/a")),
                     b = QFile::encodeName(dir + QStringLiteral("/b")),
                     c = QFile::encodeName(dir + QStringLiteral("/c"));
    ASSERT_EQ(::symlink("elsewhere/none/deeper", b.constData()), 0);
    const pid_t swapper = fork();
    if (swapper == 0) {
        for (;;) {
            ::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_EXCHANGE);
            ::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, c.constData(), RENAME_EXCHANGE);
        }
    }
    ASSERT_GT(swapper, 0);
    QStringList bare;
    for (int i = 0; i < 1000; ++i) {
        const Failure failed = writeBytes(dir + QStringLiteral("/a/report.txt"), "bytes", FileSync::Unsynced);
        if (failed && !failed->endsWith(u'）'))
            bare << *failed;
    }
    ::kill(swapper, SIGKILL);
    ::waitpid(swapper, nullptr, 0);
    bare.removeDuplicates();
    EXPECT_EQ(bare, QStringList());
}

// A file with a second name loses its name between the start of its save
// and the write in place, to a link or to nothing: the save is refused with
// what became of the name, and nothing is written anywhere.
TEST_F(FileNamesTest, ANameChangedBeforeAWriteInPlaceIsSaidSo)
{
    for (const bool linked : {true, false}) {
        SCOPED_TRACE(linked ? "a link" : "removed");
        const QString dir = home(QString::fromLatin1(linked ? "linked" : "removed"));
        ASSERT_TRUE(QDir().mkpath(dir));
        const QByteArray report = QFile::encodeName(dir + QStringLiteral("/report.txt"));
        writeRaw(dir + QStringLiteral("/report.txt"), "old");
        writeRaw(dir + QStringLiteral("/elsewhere.txt"), "elsewhere");
        ASSERT_EQ(::link(report.constData(), QFile::encodeName(dir + QStringLiteral("/second.txt")).constData()), 0);
        AtomicFile file(dir + QStringLiteral("/report.txt"));
        file.write("new");
        ASSERT_EQ(::unlink(report.constData()), 0);
        if (linked) {
            ASSERT_EQ(::symlink("elsewhere.txt", report.constData()), 0);
        }
        const Failure failed = file.commit();
        ASSERT_TRUE(failed);
        EXPECT_TRUE(failed->endsWith(linked ? QStringLiteral("（保存时文件的名称被换成了链接）")
                                            : QStringLiteral("（保存时文件被移走或删除了）")))
            << failed->toStdString();
        EXPECT_EQ(test::bytesOf(dir + QStringLiteral("/elsewhere.txt")), QByteArray("elsewhere"));
        EXPECT_EQ(test::bytesOf(dir + QStringLiteral("/second.txt")), QByteArray("old"));
    }
}

// Where the system's list of open files (/proc) is missing, a name of the
// program's hidden shapes cannot be known to be a regular file before it is
// opened: a sweep leaves it alone, never opening it, and a run with the
// list sweeps it.
TEST_F(FileNamesTest, WithoutTheListOfOpenFilesTheSweepLeavesHiddenNamesAlone)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only an administrator may hide /proc in a mount namespace of its own";
    const QString dir = home(QStringLiteral("no proc"));
    ASSERT_TRUE(QDir().mkpath(dir));
    const QString left = dir + QStringLiteral("/.~tovaq.k1ll3d0003");
    writeRaw(left, "a staging file a killed run left");
    const int events = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(events, 0);
    ASSERT_GE(::inotify_add_watch(events, QFile::encodeName(left).constData(), IN_OPEN), 0);
    const test::ChildEnd end = test::inChild(
        [] {
            return ::unshare(CLONE_NEWNS) == 0 &&
                   ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                   ::mount("tmpfs", "/proc", "tmpfs", 0, "size=4k") == 0;
        },
        [&] { sweepFolder(dir); });
    if (end == test::ChildEnd::NotArranged)
        GTEST_SKIP() << "/proc may not be hidden here";
    EXPECT_EQ(end, test::ChildEnd::Passed);
    inotify_event event;
    EXPECT_LT(::read(events, &event, sizeof event), 0) << "the sweep opened the hidden name";
    ::close(events);
    EXPECT_TRUE(QFile::exists(left));
    sweepFolder(dir);
    EXPECT_FALSE(QFile::exists(left));
}

} // namespace
