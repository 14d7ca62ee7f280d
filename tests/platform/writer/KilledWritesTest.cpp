#include "FileFacts.h"
#include "KilledWrite.h"
#include "OpenFileName.h"

#include "platform/TextFiles.h"
#include "platform/writer/FolderSweep.h"
#include "platform/writer/OpenFile.h"
#include "platform/writer/WriteNotices.h"
#include "support/ProgramFolderTest.h"

#include <QDir>
#include <QDirIterator>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>

using namespace tovaq;

namespace {

const QByteArray Old(100000, 'o');
constexpr qsizetype LeftAtTheKill = 10;

// A write in place of a file of two names that is killed part way leaves
// the file cut short and its old bytes in a hidden copy beside it, which no
// run holds any more. Whatever became of the file since, the next save into
// that folder gives the copy a name the user sees, tells the user once, and
// never writes it into any file.
class KilledWritesTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        m_listen = std::make_unique<WriteNoticeGuard>([this](const QString &text) { notices << text; });
    }
    void TearDown() override
    {
        m_listen.reset();
        ProgramFolderTest::TearDown();
    }

    static ino_t inodeOf(const QString &path)
    {
        struct stat st {};
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
    }
    static void link(const QString &from, const QString &to)
    {
        ASSERT_EQ(::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()), 0);
    }
    // Every name under a folder, links not followed.
    static QStringList entries(const QString &folder)
    {
        QStringList names;
        QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            names << it.next().mid(folder.size() + 1);
        names.sort();
        return names;
    }
    // `path` holding the old bytes, under a second name `second`, written
    // in place by a program that is killed after ten bytes of the new ones.
    static void killedWriteOf(const QString &path, const QString &second)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(Old) == Old.size());
        file.close();
        link(path, second);
        ASSERT_TRUE(test::killedWriteOf(path, QByteArray(Old.size(), 'n'), LeftAtTheKill));
        ASSERT_EQ(test::bytesOf(second).size(), LeftAtTheKill);
    }
    // The one notice there should be, naming the file and where its old
    // bytes are.
    void expectToldOnce(const QString &file, const QString &shown)
    {
        ASSERT_EQ(notices.size(), 1) << notices.join(u'\n').toStdString();
        EXPECT_TRUE(notices[0].contains(file) && notices[0].contains(shown)) << notices[0].toStdString();
    }

    QStringList notices;

private:
    std::unique_ptr<WriteNoticeGuard> m_listen;
};

// The next run's first save into the folder finds the copy. In a folder this
// run saved in before, a write in place of the file's other name writes only
// that file, and the copy is shown by that save's look or, where the save put
// its look off, by the next one. A later save finds nothing more to tell.
TEST_F(KilledWritesTest, TheOldBytesAreLeftWhereTheUserSeesThemAndToldOnce)
{
    struct Case {
        const char *folder;
        bool savedThereBefore;
        const char *nextSave; // a file of one name, or "second.txt", written in place
    } cases[] = {
        {"next run", false, "other.txt"},
        {"this run", true, "second.txt"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.folder);
        notices.clear();
        const QString folder = home(QString::fromLatin1(c.folder));
        ASSERT_TRUE(QDir().mkpath(folder));
        if (c.savedThereBefore) {
            ASSERT_FALSE(writeBytes(folder + QStringLiteral("/before.txt"), "before"));
        }
        const QString first = folder + QStringLiteral("/first.txt"),
                      second = folder + QStringLiteral("/second.txt");
        killedWriteOf(first, second);

        const QString next = folder + u'/' + QString::fromLatin1(c.nextSave);
        ASSERT_FALSE(writeBytes(next, "next"));
        // A save into a folder this run has looked at may put its look off to
        // a later save (after a look that took long, or for a change in the
        // clock tick of its own); the test takes that look now.
        if (c.savedThereBefore)
            sweepFolder(folder);
        const QString shown = folder + QStringLiteral("/first（原来的内容）.txt");
        EXPECT_EQ(test::bytesOf(shown), Old);
        EXPECT_EQ(test::bytesOf(next), QByteArray("next"));
        EXPECT_EQ(test::bytesOf(first), test::bytesOf(second));
        EXPECT_EQ(inodeOf(first), inodeOf(second));
        expectToldOnce(first, shown);

        ASSERT_FALSE(writeBytes(second, "again"));
        ASSERT_FALSE(writeBytes(next, "again"));
        EXPECT_EQ(notices.size(), 1);
        EXPECT_EQ(test::bytesOf(shown), Old);
        QStringList expected{"first.txt", "first（原来的内容）.txt", "second.txt", c.nextSave};
        if (c.savedThereBefore)
            expected << "before.txt";
        expected.removeDuplicates();
        expected.sort();
        EXPECT_EQ(entries(folder), expected);
    }
}

// Both names of the killed write's file are removed, and another program
// makes new files in the folder until one takes its inode number again,
// which it moves in under the file's name. The next save into the folder,
// the first to look there, finds the copy beside that file: the old bytes
// never go into it; they are where the user sees them.
TEST_F(KilledWritesTest, ANewFileUnderTheOldInodeNumberKeepsItsOwnBytes)
{
    const QString folder = home(QStringLiteral("reports"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString report = folder + QStringLiteral("/report.xlsx"),
                  copy = folder + QStringLiteral("/copy.xlsx");
    killedWriteOf(report, copy);
    const ino_t inode = inodeOf(report);
    ASSERT_TRUE(QFile::remove(report) && QFile::remove(copy));

    // Each file stays, so that the next takes another number.
    QString made;
    QByteArray saved;
    bool reused = false;
    for (int i = 0; i < 1000 && !reused; ++i) {
        made = folder + QStringLiteral("/new %1.xlsx").arg(i);
        saved = "saved " + QByteArray::number(i);
        writeRaw(made, saved);
        reused = inodeOf(made) == inode;
    }
    SCOPED_TRACE(reused ? "the inode number came back" : "the file system gave no inode number back");
    ASSERT_TRUE(QFile::rename(made, report));
    const QString shown = folder + QStringLiteral("/report（原来的内容）.xlsx");
    ASSERT_FALSE(QFile::exists(shown));
    const QString two = folder + QStringLiteral("/two.txt");
    writeRaw(two, "two");
    link(two, folder + QStringLiteral("/two names.txt"));
    ASSERT_FALSE(writeBytes(two, "written in place"));

    EXPECT_EQ(test::bytesOf(report), saved);
    EXPECT_EQ(test::bytesOf(shown), Old);
    expectToldOnce(report, shown);
}

// The file is no longer under the name its copy has: renamed, one of its
// names removed, or moved into a folder below with a link left in its name.
// The copy stays, where the user sees it, and the file's names are left as
// the kill left them.
TEST_F(KilledWritesTest, TheOldBytesOfAFileGoneFromItsNameAreKept)
{
    struct Case {
        const char *folder;
        std::function<void(const QString &first)> after;
        const char *cutShort; // a name left cut short
    } cases[] = {
        {"renamed",
         [](const QString &first) { ASSERT_TRUE(QFile::rename(first, first + QStringLiteral("-damaged"))); },
         "first.txt-damaged"},
        {"one name gone", [](const QString &first) { ASSERT_TRUE(QFile::remove(first)); }, "second.txt"},
        {"moved below",
         [](const QString &first) {
             const QString below = QFileInfo(first).absolutePath() + QStringLiteral("/below");
             ASSERT_TRUE(QDir().mkpath(below));
             ASSERT_TRUE(QFile::rename(first, below + QStringLiteral("/first.txt")));
             ASSERT_TRUE(QFile::link(QStringLiteral("below/first.txt"), first));
         },
         "below/first.txt"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.folder);
        notices.clear();
        const QString folder = home(QString::fromLatin1(c.folder));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString first = folder + QStringLiteral("/first.txt");
        killedWriteOf(first, folder + QStringLiteral("/second.txt"));
        c.after(first);
        const QStringList before = entries(folder);

        ASSERT_FALSE(writeBytes(folder + QStringLiteral("/other.txt"), "other"));
        const QString shown = folder + QStringLiteral("/first（原来的内容）.txt");
        EXPECT_EQ(test::bytesOf(shown), Old);
        EXPECT_EQ(test::bytesOf(folder + u'/' + QString::fromLatin1(c.cutShort)).size(), LeftAtTheKill);
        expectToldOnce(first, shown);
        QStringList after = before;
        after << QStringLiteral("first（原来的内容）.txt") << QStringLiteral("other.txt");
        after.removeIf([](const QString &name) { return name.startsWith(QStringLiteral(".~tovaq.")); });
        after.sort();
        EXPECT_EQ(entries(folder), after);
    }
}

// A name too long for the hidden copy's name to hold whole, up to the
// longest the file system takes, is written in place all the same. When the
// write is killed, the next save finds the copy, gives it a name the user
// sees that the file system takes, and names the file.
TEST_F(KilledWritesTest, ALongNameIsWrittenInPlaceAndItsOldBytesFound)
{
    const QString cjk = QString(78, QChar(0x7532));
    const struct {
        const char *folder;
        QString name;
        const char *tail; // how the name shown ends
    } cases[] = {
        {"240 bytes", cjk + QStringLiteral("ab.txt"), "）.txt"},
        {"255 bytes", cjk + QString(5, QChar(0x7532)) + QStringLiteral("ab.txt"), "）.txt"},
        {"a long extension", QStringLiteral("a.") + QString(253, u'x'), "）"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.folder);
        notices.clear();
        const QString folder = home(QString::fromLatin1(c.folder));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString file = folder + u'/' + c.name, second = folder + QStringLiteral("/second.txt");
        ASSERT_LE(QFile::encodeName(c.name).size(), 255);
        ASSERT_GT(QFile::encodeName(c.name).size(), 231);
        killedWriteOf(file, second);
        const QStringList hidden =
            QDir(folder).entryList({QStringLiteral(".~tovaq.kept.*")}, QDir::Files | QDir::Hidden);
        ASSERT_EQ(hidden.size(), 1);

        ASSERT_FALSE(writeBytes(folder + QStringLiteral("/other.txt"), "other"));
        ASSERT_EQ(notices.size(), 1);
        EXPECT_TRUE(notices[0].contains(file + QStringLiteral(" 时"))) << notices[0].toStdString();
        const QStringList shown = QDir(folder).entryList({QStringLiteral("*原来的内容*")}, QDir::Files);
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(notices[0].contains(folder + u'/' + shown[0])) << notices[0].toStdString();
        EXPECT_LE(QFile::encodeName(shown[0]).size(), 255);
        EXPECT_TRUE(shown[0].endsWith(QString::fromUtf8(c.tail))) << shown[0].toStdString();
        EXPECT_TRUE(c.name.startsWith(shown[0].section(u'（', 0, 0))) << shown[0].toStdString();
        EXPECT_EQ(test::bytesOf(folder + u'/' + shown[0]), Old);

        ASSERT_FALSE(writeBytes(file, "saved in place"));
        EXPECT_EQ(test::bytesOf(second), QByteArray("saved in place"));
    }
}

} // namespace
