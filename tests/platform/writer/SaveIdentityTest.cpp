#include "FileFacts.h"
#include "FullDisk.h"
#include "InChild.h"
#include "OpenFileName.h"
#include "SystemCalls.h"

#include "platform/TextFiles.h"
#include "platform/writer/AtomicFile.h"
#include "platform/writer/OpenFile.h"
#include "support/ProgramFolderTest.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <functional>
#include <future>
#include <memory>
#include <utility>
#include <vector>

using namespace tovaq;
using test::FullDisk;
using test::fullAfterFourBytesOf;

namespace {

// Another user, of a group of their own: the owner of files an administrator
// saves, and a user who saves in a process of their own.
const test::User Other = test::freeUser(0);

class SaveIdentityTest : public test::ProgramFolderTest {
protected:
    static QString linkText(const QString &path)
    {
        char text[4096];
        const ssize_t n = ::readlink(QFile::encodeName(path).constData(), text, sizeof text);
        return n < 0 ? QString() : QFile::decodeName(QByteArray(text, n));
    }
    // Every name under a folder, links not followed.
    static QStringList entries(const QString &folder)
    {
        QStringList names;
        QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            names << it.next().mid(folder.size());
        names.sort();
        return names;
    }
    static void makeSecondName(const QString &first, const QString &second)
    {
        ASSERT_EQ(::link(QFile::encodeName(first).constData(), QFile::encodeName(second).constData()), 0);
    }
    void makeFile(const QString &path, const QByteArray &content, uid_t owner, gid_t group, mode_t mode)
    {
        writeRaw(path, content);
        const QByteArray name = QFile::encodeName(path);
        ASSERT_EQ(::chown(name.constData(), owner, group), 0);
        ASSERT_EQ(::chmod(name.constData(), mode), 0);
    }
};

// The file saved is the real one behind every link of the path, each link
// resolved by the system relative to the real folder it stands in; the links
// stay links, and no other file changes.
TEST_F(SaveIdentityTest, ASaveWritesTheRealFileBehindItsLinks)
{
    struct Case {
        const char *name;
        std::vector<const char *> files;                          // holding "old"
        std::vector<std::pair<const char *, const char *>> links; // name, text ("%1": the case's folder)
        const char *save;
        const char *written; // nullptr: refused
        QString reason;
    } cases[] = {
        // A folder that links into an archive, and a relative link in it:
        // out/real2/x.txt is only where the link's text points from out/day.
        {"linked-folder",
         {"archive/2016/real2/x.txt", "out/real2/x.txt"},
         {{"archive/2016/day/doc.txt", "../real2/x.txt"}, {"out/day", "../archive/2016/day"}},
         "out/day/doc.txt",
         "archive/2016/real2/x.txt",
         {}},
        {"chain",
         {"sub/c.txt", "c.txt"},
         {{"a.txt", "sub/b.txt"}, {"sub/b.txt", "c.txt"}},
         "a.txt",
         "sub/c.txt",
         {}},
        {"absolute", {"sub/d.txt"}, {{"abs.txt", "%1/sub/d.txt"}}, "abs.txt", "sub/d.txt", {}},
        {"to-nothing", {"sub/other.txt"}, {{"new.txt", "sub/made.txt"}}, "new.txt", "sub/made.txt", {}},
        {"into-no-folder",
         {},
         {{"lost.txt", "gone/x.txt"}},
         "lost.txt",
         nullptr,
         QStringLiteral("（文件夹不存在）")},
        {"ring",
         {},
         {{"r1.txt", "r2.txt"}, {"r2.txt", "r1.txt"}},
         "r1.txt",
         nullptr,
         QStringLiteral("（链接太多层或互相指向）")},
        {"to-folder",
         {"sub/in.txt"},
         {{"dir.txt", "sub"}},
         "dir.txt",
         nullptr,
         QStringLiteral("（目标是一个文件夹）")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString dir = home(QString::fromLatin1(c.name)) + u'/';
        QDir().mkpath(dir);
        for (const char *file : c.files)
            writeRaw(dir + QString::fromLatin1(file), "old");
        for (const auto &[name, text] : c.links) {
            QDir().mkpath(QFileInfo(dir + QString::fromLatin1(name)).absolutePath());
            const QString target =
                QString::fromLatin1(text).replace(QStringLiteral("%1"), home(QString::fromLatin1(c.name)));
            ASSERT_EQ(::symlink(QFile::encodeName(target).constData(),
                                QFile::encodeName(dir + QString::fromLatin1(name)).constData()),
                      0);
        }
        const QStringList before = entries(dir);

        const QString saved = dir + QString::fromLatin1(c.save);
        const Failure failed = writeBytes(saved, "new");

        if (c.written) {
            EXPECT_FALSE(failed) << failed->toStdString();
            EXPECT_EQ(test::bytesOf(dir + QString::fromLatin1(c.written)), QByteArray("new"));
        } else {
            ASSERT_TRUE(failed);
            EXPECT_TRUE(failed->contains(saved)) << failed->toStdString();
            EXPECT_TRUE(failed->contains(c.reason)) << failed->toStdString();
        }
        for (const char *file : c.files) {
            if (!c.written || QByteArray(file) != c.written) {
                EXPECT_EQ(test::bytesOf(dir + QString::fromLatin1(file)), QByteArray("old")) << file;
            }
        }
        for (const auto &[name, text] : c.links)
            EXPECT_FALSE(linkText(dir + QString::fromLatin1(name)).isEmpty())
                << name << " is no longer a link";
        QStringList after = before;
        if (c.written && !before.contains(QString::fromLatin1(c.written)))
            after << QString::fromLatin1(c.written);
        after.sort();
        EXPECT_EQ(entries(dir), after);
    }
}

// A docket of another user, saved by the program run as an administrator,
// keeps its owner, group and mode bits, odd ones and setgid, setuid and
// sticky bits included.
TEST_F(SaveIdentityTest, TheSavedFileKeepsItsOwnerGroupAndMode)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "giving the files to another user needs an administrator's rights";
    struct Case {
        uid_t owner;
        gid_t group;
        mode_t mode;
    } cases[] = {
        {Other.uid, Other.gid, 0600}, {0, Other.gid, 0640}, {Other.uid, 0, 0070},
        {0, Other.gid, 02775},        {0, 0, 01644},        {Other.uid, 0, 04755},
    };
    for (const Case &c : cases) {
        const QString path = home(QStringLiteral("kept-%1.txt").arg(c.mode, 0, 8));
        SCOPED_TRACE(path.toStdString());
        makeFile(path, "old", c.owner, c.group, c.mode);
        ASSERT_FALSE(writeBytes(path, "new"));
        const struct stat st = test::statOf(path);
        EXPECT_EQ(st.st_uid, c.owner);
        EXPECT_EQ(st.st_gid, c.group);
        EXPECT_EQ(st.st_mode & 07777, c.mode);
        EXPECT_EQ(test::bytesOf(path), QByteArray("new"));
    }
    EXPECT_EQ(QDir(home()).entryList(QDir::Hidden | QDir::Files).size(), std::size(cases));
}

// Another program changes the file while its save is written: the new file
// takes the rights the file has by then, and a file given a second name by
// then is written in place, both names keeping the new bytes.
TEST_F(SaveIdentityTest, AFileChangedWhileItsSaveIsWrittenIsSavedAsItIsNow)
{
    const QString changed = home(QStringLiteral("changed.txt")), linked = home(QStringLiteral("linked.txt"));
    writeRaw(QStringLiteral("changed.txt"), "old");
    writeRaw(QStringLiteral("linked.txt"), "old");
    ASSERT_EQ(::chmod(QFile::encodeName(changed).constData(), 0640), 0);
    const ino_t inode = test::statOf(linked).st_ino;
    const auto saveWhile = [](const QString &path, const std::function<void()> &change) {
        AtomicFile file(path);
        file.write("new");
        change();
        return file.commit();
    };
    ASSERT_FALSE(
        saveWhile(changed, [&] { ASSERT_EQ(::chmod(QFile::encodeName(changed).constData(), 0600), 0); }));
    ASSERT_FALSE(saveWhile(linked, [&] { makeSecondName(linked, home(QStringLiteral("second.txt"))); }));
    EXPECT_EQ(test::statOf(changed).st_mode & 07777, 0600u);
    EXPECT_EQ(test::bytesOf(changed), QByteArray("new"));
    EXPECT_EQ(test::statOf(linked).st_ino, inode);
    EXPECT_EQ(test::bytesOf(home(QStringLiteral("second.txt"))), QByteArray("new"));
    EXPECT_EQ(QDir(home()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"changed.txt", "linked.txt", "second.txt"}));
}

// A file of two names (a hard link) is written in place: both names keep
// standing for one file. A write that fails part way puts the old bytes
// back, under both names, and leaves no staging file. Where even they cannot
// go back (the disk stays full), they are left beside the file under a name
// the user sees, and the failure says where.
TEST_F(SaveIdentityTest, AFileOfTwoNamesIsWrittenInPlace)
{
    const QString first = home(QStringLiteral("first.txt")), second = home(QStringLiteral("second.txt"));
    writeRaw(first, "old content of the file");
    makeSecondName(first, second);
    const ino_t inode = test::statOf(first).st_ino;

    ASSERT_FALSE(writeBytes(first, "new content"));
    EXPECT_EQ(test::bytesOf(second), QByteArray("new content"));
    EXPECT_EQ(test::statOf(first).st_ino, inode);
    EXPECT_EQ(test::statOf(second).st_ino, inode);

    {
        const WriteSeam full(fullAfterFourBytesOf(QStringLiteral("first.txt")));
        const Failure failed = writeBytes(first, "a longer content that does not fit");
        ASSERT_TRUE(failed);
        EXPECT_TRUE(failed->contains(first) && failed->contains(QStringLiteral("磁盘空间不足")))
            << failed->toStdString();
    }
    EXPECT_EQ(test::bytesOf(first), QByteArray("new content"));
    EXPECT_EQ(test::bytesOf(second), QByteArray("new content"));
    EXPECT_EQ(test::statOf(second).st_ino, inode);
    EXPECT_EQ(QDir(home()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("first.txt"), QStringLiteral("second.txt")}));

    const QString shown = home(QStringLiteral("first（原来的内容）.txt"));
    {
        const WriteSeam full(fullAfterFourBytesOf(QStringLiteral("first.txt"), FullDisk::Stays));
        const Failure failed = writeBytes(first, "a longer content that does not fit");
        ASSERT_TRUE(failed);
        EXPECT_TRUE(failed->contains(QStringLiteral("磁盘空间不足）；文件原来的内容留在了 ") + shown))
            << failed->toStdString();
    }
    EXPECT_EQ(test::bytesOf(shown), QByteArray("new content"));
    EXPECT_EQ(test::statOf(second).st_ino, inode);
    EXPECT_EQ(QDir(home()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("first.txt"), QStringLiteral("first（原来的内容）.txt"),
                           QStringLiteral("second.txt")}));
}

// The old bytes a failed write in place leaves where the user sees them are
// the file's owner's, readable by those who could read the file, writable
// by the owner alone, and carry no setuid or setgid bit, nor the program's
// capabilities.
TEST_F(SaveIdentityTest, TheOldBytesLeftInSightAreTheFileOwners)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "giving the file to another user needs an administrator's rights";
    const QString first = home(QStringLiteral("first.txt")), shown = home(QStringLiteral("first（原来的内容）.txt"));
    makeFile(first, "old", Other.uid, Other.gid, 02670);
    const bool capabilities = test::giveRawSocketCapabilities(first);
    makeSecondName(first, home(QStringLiteral("second.txt")));
    const WriteSeam full(fullAfterFourBytesOf(QStringLiteral("first.txt"), FullDisk::Stays));
    ASSERT_TRUE(writeBytes(first, "a content that does not fit"));
    const struct stat copy = test::statOf(shown);
    EXPECT_EQ(copy.st_uid, Other.uid);
    EXPECT_EQ(copy.st_gid, Other.gid);
    EXPECT_EQ(copy.st_mode & 07777, 0650u);
    if (capabilities) {
        EXPECT_EQ(test::capabilitiesOf(shown), QByteArray("(none)"));
    }
}

// Another program may put a new file in the name (a save by rename) while
// a write in place waits for the lock: the old bytes kept are those of the
// file written, so a write that fails part way gives it back its own.
TEST_F(SaveIdentityTest, TheOldBytesKeptAreThoseOfTheFileWritten)
{
    const QString first = home(QStringLiteral("first.txt")), second = home(QStringLiteral("second.txt")),
                  other = home(QStringLiteral("other.txt"));
    writeRaw(first, "old content");
    makeSecondName(first, second);
    writeRaw(other, "another file's content");
    const ino_t inode = test::statOf(first).st_ino;
    test::beforeFlock = [&](int fd) {
        struct stat st {};
        if (::fstat(fd, &st) == 0 && st.st_ino == inode)
            std::rename(QFile::encodeName(other).constData(), QFile::encodeName(first).constData());
    };
    const WriteSeam full(fullAfterFourBytesOf(QStringLiteral("first.txt")));
    const Failure failed = writeBytes(first, "a content that does not fit");
    test::beforeFlock = nullptr;
    ASSERT_TRUE(failed);
    EXPECT_EQ(test::bytesOf(second), QByteArray("old content"));
    EXPECT_EQ(test::bytesOf(first), QByteArray("another file's content"));
    EXPECT_EQ(QDir(home()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("first.txt"), QStringLiteral("second.txt")}));
}

// A second window saving a file of two names while the first is part way
// through its write in place waits its turn: the file ends whole, as the
// second wrote it, never the one's bytes over the other's.
TEST_F(SaveIdentityTest, SavesInPlaceAtOnceTakeTurns)
{
    const QString first = home(QStringLiteral("first.txt")), second = home(QStringLiteral("second.txt"));
    writeRaw(first, "old");
    makeSecondName(first, second);
    std::future<Failure> other;
    std::atomic_bool cut = false;
    const WriteSeam between([&](int fd, QByteArrayView bytes) -> ssize_t {
        if (!test::openFileName(fd).endsWith(QStringLiteral("/first.txt")) || cut.exchange(true))
            return ::write(fd, bytes.data(), bytes.size());
        const ssize_t part = ::write(fd, bytes.data(), 4);
        other = std::async(std::launch::async, [&] { return writeBytes(first, "other"); });
        // Long enough for a save that need not wait to be done.
        other.wait_for(std::chrono::milliseconds(300));
        return part;
    });
    ASSERT_FALSE(writeBytes(first, "the first window's bytes"));
    ASSERT_TRUE(other.valid());
    EXPECT_FALSE(other.get());
    EXPECT_EQ(test::bytesOf(second), QByteArray("other"));
}

// Run as a user who may write the folder: a file another user owns and lets
// that user write is written in place and stays the other user's; one it may
// not write is refused, as is its own read-only file.
TEST_F(SaveIdentityTest, AUserWhoMayWriteTheFolderLeavesAnotherUsersFileItsOwner)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "the files are given to another user, which needs an administrator's rights";
    struct Case {
        const char *name;
        uid_t owner;
        mode_t mode;
        QString reason; // empty: saved
    } cases[] = {
        {"shared.txt", 0, 0666, QString()},
        {"private.txt", 0, 0644, QStringLiteral("（没有写入的权限）")},
        {"own.txt", Other.uid, 0444, QStringLiteral("（文件是只读的）")},
    };
    const QString folder = home(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(::chmod(QFile::encodeName(QFileInfo(home()).absolutePath()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    for (const Case &c : cases)
        makeFile(folder + u'/' + QString::fromLatin1(c.name), "old", c.owner, c.owner, c.mode);

    const test::ChildEnd end = test::inChild(test::as(Other), [&] {
        for (const Case &c : cases) {
            const QString path = folder + u'/' + QString::fromLatin1(c.name);
            const Failure failed = writeBytes(path, "new");
            EXPECT_EQ(failed.value_or(QString()).contains(c.reason), true) << c.name;
            EXPECT_EQ(failed.has_value(), !c.reason.isEmpty()) << c.name;
            EXPECT_EQ(test::bytesOf(path), c.reason.isEmpty() ? QByteArray("new") : QByteArray("old"))
                << c.name;
            const struct stat st = test::statOf(path);
            EXPECT_EQ(st.st_uid, c.owner) << c.name;
            EXPECT_EQ(st.st_mode & 07777, c.mode) << c.name;
        }
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), std::size(cases));
    });
    EXPECT_EQ(end, test::ChildEnd::Passed);
}

} // namespace
