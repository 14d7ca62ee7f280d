#include "FileFacts.h"
#include "FullDisk.h"
#include "HostileMember.h"
#include "InChild.h"
#include "KilledWrite.h"
#include "OpenFileName.h"
#include "SystemCalls.h"

#include "platform/TextFiles.h"
#include "platform/writer/AtomicFile.h"
#include "platform/writer/FolderSweep.h"
#include "platform/writer/OpenFile.h"
#include "platform/writer/WriteNotices.h"
#include "support/ProgramFolderTest.h"

#include <QDir>
#include <QFileInfo>

#include <acl/libacl.h>
#include <fcntl.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <memory>
#include <thread>
#include <utility>

using namespace tovaq;

namespace {

// The users of a department's shared folder: the colleague who owns a
// file, the clerk who may write it (one of the team's group), and a user of
// neither.
using test::User;
const gid_t Team = test::freeId(3);
const User Colleague = test::freeUser(1);
const User Clerk = test::freeUser(2, {Team});
const User Outsider = test::freeUser(4);
// One of the team whom a file's ACL shuts out.
const User ShutOut = test::freeUser(5, {Team});
// A user the file's ACL names, whom the test never becomes.
const uid_t Named = test::freeId(0);

const QByteArray Old(100000, 'o');

class SharedFoldersTest : public test::ProgramFolderTest {
protected:
    static QByteArray attribute(const QString &path, const char *name)
    {
        char value[256];
        const ssize_t n = ::getxattr(QFile::encodeName(path).constData(), name, value, sizeof value);
        return n < 0 ? QByteArray("(none)") : QByteArray(value, n);
    }
    static bool setAttribute(const QString &path, const char *name, const QByteArray &value)
    {
        return ::setxattr(QFile::encodeName(path).constData(), name, value.constData(), size_t(value.size()),
                          0) == 0;
    }
    // Whether `user` may open `path` to read it.
    static bool readableBy(const User &user, const QString &path)
    {
        const pid_t child = fork();
        if (child == 0) {
            const bool opened = test::becomeUser(user.uid, user.gid, user.groups) &&
                                ::open(QFile::encodeName(path).constData(), O_RDONLY) >= 0;
            _exit(opened ? 0 : 1);
        }
        int status = 0;
        return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    // The clerk's write in place of `path`, killed once ten bytes of the new
    // ones are in.
    static void killedWriteAsClerk(const QString &path)
    {
        ASSERT_TRUE(test::killedWriteOf(path, QByteArray(Old.size(), 'n'), 10,
                                        [] { return test::becomeUser(Clerk.uid, Clerk.gid, Clerk.groups); }));
        ASSERT_EQ(test::bytesOf(path).size(), 10);
    }
    static QString keptCopyIn(const QString &folder)
    {
        const QStringList kept =
            QDir(folder).entryList(QStringList{QStringLiteral(".~tovaq.kept.*")}, QDir::Files | QDir::Hidden);
        return kept.size() == 1 ? folder + u'/' + kept[0] : QString();
    }
    // A folder every user may write, `mode` (0777, or 01777 where only a
    // file's owner may rename it; or a team's, of the group `folderGroup`),
    // holding `owner`'s `report.txt`, the colleague's unless said.
    QString sharedFolder(const char *name, mode_t mode, gid_t group, mode_t fileMode, gid_t folderGroup = 0,
                         uid_t owner = Colleague.uid)
    {
        const QString folder = home(QString::fromLatin1(name));
        EXPECT_TRUE(QDir().mkpath(folder));
        EXPECT_EQ(::chmod(QFile::encodeName(QFileInfo(home()).absolutePath()).constData(), 0755), 0);
        EXPECT_EQ(::chmod(QFile::encodeName(home()).constData(), 0755), 0);
        EXPECT_EQ(::chown(QFile::encodeName(folder).constData(), 0, folderGroup), 0);
        EXPECT_EQ(::chmod(QFile::encodeName(folder).constData(), mode), 0);
        const QByteArray report = QFile::encodeName(folder + QStringLiteral("/report.txt"));
        writeRaw(QString::fromLatin1(name) + QStringLiteral("/report.txt"), Old);
        EXPECT_EQ(::chown(report.constData(), owner, group), 0);
        EXPECT_EQ(::chmod(report.constData(), fileMode), 0);
        return folder;
    }
};

// A file's POSIX ACL and a user's attribute stay through a save, and so do
// its owner's, group's and named user's rights; a file without an ACL of
// its own gains none from its folder's default ACL.
TEST_F(SharedFoldersTest, ASaveKeepsTheFilesAclAndAttributes)
{
    const QString withAcl = home(QStringLiteral("acl.txt")),
                  plain = home(QStringLiteral("inherit/plain.txt"));
    ASSERT_TRUE(QDir().mkpath(home(QStringLiteral("inherit"))));
    writeRaw(QStringLiteral("acl.txt"), "old");
    writeRaw(QStringLiteral("inherit/plain.txt"), "old");
    ASSERT_EQ(::chmod(QFile::encodeName(plain).constData(), 0640), 0);
    if (!test::setAcl(withAcl, QStringLiteral("u::rw-,u:%1:rw-,g::r--,m::rw-,o::---").arg(Named)) ||
        !setAttribute(withAcl, "user.note", "kept") ||
        !test::setAcl(home(QStringLiteral("inherit")),
                      QStringLiteral("u::rwx,u:%1:rwx,g::r-x,m::rwx,o::---").arg(Named), ACL_TYPE_DEFAULT))
        GTEST_SKIP() << "this file system keeps no ACLs or user attributes";
    const QString acl = test::aclText(withAcl);
    const mode_t mode = test::statOf(withAcl).st_mode;

    ASSERT_FALSE(writeBytes(withAcl, "new"));
    ASSERT_FALSE(writeBytes(plain, "new"));

    EXPECT_EQ(test::bytesOf(withAcl), QByteArray("new"));
    EXPECT_EQ(test::aclText(withAcl), acl);
    EXPECT_EQ(test::statOf(withAcl).st_mode, mode);
    EXPECT_EQ(attribute(withAcl, "user.note"), QByteArray("kept"));
    EXPECT_EQ(test::bytesOf(plain), QByteArray("new"));
    EXPECT_EQ(test::aclText(plain), QString());
    EXPECT_EQ(test::statOf(plain).st_mode & 07777, 0640u);
}

// The owner may set a file's ACL but not an attribute of the `security.`
// kind: the file is written in place and keeps it.
TEST_F(SharedFoldersTest, AnAttributeASaveCannotGiveKeepsTheFileWrittenInPlace)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "a security attribute is set by an administrator";
    const QString folder = sharedFolder("labelled", 0777, Colleague.gid, 0644);
    const QString report = folder + QStringLiteral("/report.txt");
    if (!setAttribute(report, "security.tovaq", "label"))
        GTEST_SKIP() << "this file system keeps no security attributes";
    const ino_t inode = test::statOf(report).st_ino;
    const test::ChildEnd end = test::inChild([] { return test::becomeUser(Colleague.uid, Colleague.gid); },
                                             [&] { EXPECT_FALSE(writeBytes(report, "new")); });
    ASSERT_EQ(end, test::ChildEnd::Passed);
    EXPECT_EQ(test::bytesOf(report), QByteArray("new"));
    EXPECT_EQ(test::statOf(report).st_ino, inode);
    EXPECT_EQ(attribute(report, "security.tovaq"), QByteArray("label"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("report.txt")});
}

// Another user who opened a file to write it while its rights let them,
// in a process of their own that keeps the descriptor whatever the rights
// say since: on a word, it writes its bytes at the file's start.
class KeptWriter {
public:
    KeptWriter(const User &user, const QString &path)
    {
        const QByteArray name = QFile::encodeName(path);
        if (::pipe(m_go) != 0 || ::pipe(m_done) != 0)
            return;
        m_child = fork();
        if (m_child == 0) {
            char byte = 0;
            const int fd =
                test::becomeUser(user.uid, user.gid, user.groups) ? ::open(name.constData(), O_WRONLY) : -1;
            if (fd < 0 || ::write(m_done[1], "!", 1) != 1 || ::read(m_go[0], &byte, 1) != 1 ||
                ::pwrite(fd, "theirs", 6, 0) != 6)
                _exit(1);
            _exit(::write(m_done[1], "!", 1) == 1 ? 0 : 1);
        }
        // Only the writer holds these ends, so a writer that ends before it
        // speaks is heard at once.
        ::close(std::exchange(m_go[0], -1));
        ::close(std::exchange(m_done[1], -1));
        char byte = 0;
        m_holding = m_child > 0 && ::read(m_done[0], &byte, 1) == 1;
    }
    ~KeptWriter()
    {
        if (m_child > 0) {
            ::kill(m_child, SIGKILL);
            ::waitpid(m_child, nullptr, 0);
        }
        for (const int fd : {m_go[0], m_go[1], m_done[0], m_done[1]})
            if (fd >= 0)
                ::close(fd);
    }
    KeptWriter(const KeptWriter &) = delete;
    KeptWriter &operator=(const KeptWriter &) = delete;

    bool holding() const { return m_holding; }
    // Has it write its bytes, and waits until they are in.
    bool write() const
    {
        char byte = 0;
        return ::write(m_go[1], "!", 1) == 1 && ::read(m_done[0], &byte, 1) == 1;
    }

private:
    int m_go[2] = {-1, -1}, m_done[2] = {-1, -1};
    pid_t m_child = -1;
    bool m_holding = false;
};

// The system takes setuid and setgid away from a file that a user who is
// no administrator writes, and capabilities from one anyone writes, so that
// no one who may write a program runs their own bytes with them. A write in
// place puts them back, as a save by rename gives them to the new file,
// where the saver may give them: the owner its setuid, and setgid where it
// is one of the file's group; an administrator all of them. It does so too
// where the write fails part way and the old bytes go back. What it may not
// give stays away, as the system took it, and the save is done. Where
// another user's bytes are in the file once it is written (the clerk kept a
// descriptor from when the rights let them write the file, or the owner
// rewrote the copy of the old bytes an administrator's failed save puts
// back), the file runs with nothing more, as the system leaves a file
// another writes.
TEST_F(SharedFoldersTest, AWriteInPlaceKeepsWhatRunningTheFileGivesWhereTheSaverMay)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "the owner, the members of the group and the saver are users of their own";
    const User Administrator{0, 0, {}};
    enum class Meanwhile { Nothing, ClerkWritesTheFile, OwnerRewritesTheCopy };
    const struct {
        const char *name;
        User saver;
        uid_t owner;
        gid_t group;
        mode_t mode;
        bool withCapabilities, secondName, diskFills;
        Meanwhile meanwhile;
        QByteArray bytes;
        mode_t kept;
        bool capabilitiesKept;
    } cases[] = {
        {"the owner's setuid file of a group it is not one of", Colleague, Colleague.uid, Team, 04755, false,
         false, false, Meanwhile::Nothing, "new", 04755, false},
        {"the owner's setgid file its team may write, of two names", Clerk, Clerk.uid, Team, 02775, false, true,
         false, Meanwhile::Nothing, "new", 02775, false},
        {"an administrator's save of another's setuid program with capabilities, of two names", Administrator,
         Colleague.uid, Colleague.gid, 04755, true, true, false, Meanwhile::Nothing, "new", 04755, true},
        {"the owner's write of its setuid file that fails part way", Colleague, Colleague.uid, Team, 04755, false,
         false, true, Meanwhile::Nothing, Old, 04755, false},
        {"a member of the group writing another's setuid file", Clerk, Colleague.uid, Team, 04775, false, false,
         false, Meanwhile::Nothing, "new", 0775, false},
        {"the owner's program with capabilities", Colleague, Colleague.uid, Colleague.gid, 0755, true, false,
         false, Meanwhile::Nothing, "new", 0755, false},
        {"the owner's setuid file, the clerk writing meanwhile", Colleague, Colleague.uid, Team, 04755, false,
         false, false, Meanwhile::ClerkWritesTheFile, "theirs", 0755, false},
        {"an administrator's program with capabilities, the clerk writing meanwhile, of two names",
         Administrator, 0, Team, 0755, true, true, false, Meanwhile::ClerkWritesTheFile, "theirs", 0755, false},
        {"an administrator's failed save of another's setgid program with capabilities, of two names",
         Administrator, Colleague.uid, Team, 02755, true, true, true, Meanwhile::OwnerRewritesTheCopy,
         "the colleague's own", 0755, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto &c = cases[i];
        SCOPED_TRACE(c.name);
        const QString folder = sharedFolder(QByteArray("programs" + QByteArray::number(qulonglong(i))).constData(),
                                            0777, c.group, c.mode, 0, c.owner);
        const QString report = folder + QStringLiteral("/report.txt");
        const QByteArray path = QFile::encodeName(report);
        // The clerk opens the file while the team may write it.
        std::unique_ptr<KeptWriter> clerk;
        if (c.meanwhile == Meanwhile::ClerkWritesTheFile) {
            ASSERT_EQ(::chmod(path.constData(), 0664), 0);
            clerk = std::make_unique<KeptWriter>(Clerk, report);
            ASSERT_TRUE(clerk->holding());
            ASSERT_EQ(::chmod(path.constData(), c.mode), 0);
        }
        if (c.withCapabilities && !test::giveRawSocketCapabilities(report))
            GTEST_SKIP() << "this file system keeps no capabilities";
        const QByteArray given = test::capabilitiesOf(report);
        if (c.secondName) {
            ASSERT_EQ(::link(path.constData(), QFile::encodeName(folder + QStringLiteral("/second.txt")).constData()),
                      0);
        }
        const ino_t inode = test::statOf(report).st_ino;
        // What the others do once the save's first write of the file is
        // done (or failed).
        const auto meanwhile = [&] {
            if (c.meanwhile == Meanwhile::ClerkWritesTheFile)
                return clerk->write();
            const QString copy = keptCopyIn(folder);
            return test::inChild(test::as(Colleague), [&] {
                       QFile kept(copy);
                       ASSERT_TRUE(kept.open(QIODevice::WriteOnly | QIODevice::Truncate));
                       ASSERT_EQ(kept.write("the colleague's own"), 19);
                   }) == test::ChildEnd::Passed;
        };
        const test::ChildEnd end = test::inChild(test::as(c.saver), [&] {
            const DescriptorWrite write =
                c.diskFills ? test::fullAfterFourBytesOf(QStringLiteral("report.txt"))
                            : DescriptorWrite([](int fd, QByteArrayView bytes) {
                                  return ::write(fd, bytes.data(), bytes.size());
                              });
            bool done = c.meanwhile == Meanwhile::Nothing;
            const WriteSeam seam([&](int fd, QByteArrayView bytes) {
                const ssize_t written = write(fd, bytes);
                if (test::openFileName(fd).endsWith(QStringLiteral("/report.txt")) && !std::exchange(done, true)) {
                    const int error = errno;
                    EXPECT_TRUE(meanwhile());
                    errno = error;
                }
                return written;
            });
            const Failure failed = writeBytes(report, c.diskFills ? QByteArray("a content that does not fit") : "new");
            EXPECT_EQ(bool(failed), c.diskFills) << (failed ? failed->toStdString() : "saved");
            if (failed) {
                EXPECT_TRUE(failed->contains(QStringLiteral("磁盘空间不足"))) << failed->toStdString();
            }
        });
        ASSERT_EQ(end, test::ChildEnd::Passed);
        EXPECT_EQ(test::bytesOf(report), c.bytes);
        EXPECT_EQ(test::statOf(report).st_ino, inode);
        EXPECT_EQ(test::statOf(report).st_mode & 07777, c.kept);
        EXPECT_EQ(test::capabilitiesOf(report), c.capabilitiesKept ? given : QByteArray("(none)"));
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), c.secondName ? 2 : 1);
    }
}

// The clerk's write in place of the colleague's file is killed. The old
// bytes it kept can be read by whoever could read the file and by no one
// else: not by a user of both the colleague's and the clerk's group where
// the file let its group read nothing. The colleague's next save, of that
// very file, shows them and says so once, naming the clerk. Where only a
// file's owner may rename it (the team's sticky folder, where both may
// write), the colleague is told where they are, once, and no second name is
// left, with or without a rename that never replaces.
TEST_F(SharedFoldersTest, AColleaguesOldBytesAreTheirsToReadAndFind)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "the clerk and the colleague are two users, made by an administrator";
    const User bystander = test::freeUser(7, {Colleague.gid, Clerk.gid});
    struct Case {
        const char *folder;
        mode_t folderMode;
        gid_t group;
        mode_t fileMode;
        bool outsiderReads, bystanderReads;
        bool shown;           // the colleague's save gives the copy a visible name
        int renameat2Failure; // EINVAL: the file system has no rename that never replaces
        gid_t folderGroup = 0;
    } cases[] = {
        {"open to all", 0777, Colleague.gid, 0666, true, true, true, 0},
        {"the team's", 0777, Team, 0660, false, false, true, 0},
        {"others only", 0777, Colleague.gid, 0606, true, false, true, 0},
        {"sticky", 01775, Colleague.gid, 0666, true, true, false, 0, Team},
        {"sticky, links only", 01775, Colleague.gid, 0666, true, true, false, EINVAL, Team},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.folder);
        const QString folder = sharedFolder(c.folder, c.folderMode, c.group, c.fileMode, c.folderGroup);
        const QString report = folder + QStringLiteral("/report.txt");
        EXPECT_EQ(readableBy(bystander, report), c.bystanderReads);
        killedWriteAsClerk(report);
        const QString kept = keptCopyIn(folder);
        ASSERT_FALSE(kept.isEmpty());
        EXPECT_EQ(test::statOf(kept).st_uid, Clerk.uid);
        EXPECT_TRUE(readableBy(Colleague, kept));
        EXPECT_TRUE(readableBy(Clerk, kept));
        EXPECT_EQ(readableBy(Outsider, kept), c.outsiderReads);
        EXPECT_EQ(readableBy(bystander, kept), c.bystanderReads);

        const QString shown = folder + QStringLiteral("/report（原来的内容）.txt");
        test::renameat2Failure = c.renameat2Failure;
        const test::ChildEnd end = test::inChild(
            test::asUser(Colleague.uid, Colleague.gid,
                         c.folderGroup ? std::vector<gid_t>{c.folderGroup} : std::vector<gid_t>{}),
            [&] {
                QStringList notices;
                const WriteNoticeGuard listen([&](const QString &text) { notices << text; });
                EXPECT_FALSE(writeBytes(report, "the colleague's"));
                sweepFolder(folder);
                EXPECT_FALSE(writeBytes(report, "the colleague's again"));
                ASSERT_EQ(notices.size(), 1) << notices.join(u'\n').toStdString();
                EXPECT_TRUE(
                    notices[0].contains(report) && notices[0].contains(c.shown ? shown : kept) &&
                    notices[0].contains(QStringLiteral("用户 %1 的程序").arg(test::userNamed(Clerk.uid))))
                    << notices[0].toStdString();
                EXPECT_EQ(test::bytesOf(c.shown ? shown : kept), Old);
            });
        test::renameat2Failure = 0;
        EXPECT_EQ(end, test::ChildEnd::Passed);
        EXPECT_EQ(test::bytesOf(report), QByteArray("the colleague's again"));
        QStringList expected{QStringLiteral("report.txt"),
                             c.shown ? QFileInfo(shown).fileName() : QFileInfo(kept).fileName()};
        expected.sort();
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
        if (c.shown) {
            EXPECT_EQ(readableBy(Outsider, shown), c.outsiderReads);
        }
    }
}

// Where the file system offers no file without a name, the file a save
// stages beside a file it replaces is its maker's alone until it takes the
// file's rights, so no one opens it in between, even where the folder's
// default ACL would let them; a new file is as open as the folder makes new
// files.
TEST_F(SharedFoldersTest, AStagingFileIsItsMakersAloneUntilItTakesTheFilesRights)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "another user's rights are tried by an administrator";
    test::unnamedFileFailure = EOPNOTSUPP;
    const QString folder = sharedFolder("default acl", 0777, Colleague.gid, 0600);
    if (!test::setAcl(folder, QStringLiteral("u::rwx,u:%1:rwx,g::rwx,m::rwx,o::rwx").arg(Outsider.uid),
                      ACL_TYPE_DEFAULT))
        GTEST_SKIP() << "this file system keeps no ACLs";
    const QString report = folder + QStringLiteral("/report.txt"),
                  fresh = folder + QStringLiteral("/new.txt");
    // Whether the outsider could open each staging file as it was made.
    QList<bool> stagedOpenToOutsider;
    test::beforeFlock = [&](int fd) {
        const QString name = test::openFileName(fd);
        if (QFileInfo(name).fileName().startsWith(QStringLiteral(".~tovaq.")))
            stagedOpenToOutsider << readableBy(Outsider, name);
    };
    const Failure replaced = writeBytes(report, "the colleague's figures");
    const Failure made = writeBytes(fresh, "a new file");
    test::beforeFlock = nullptr;
    test::unnamedFileFailure = 0;
    ASSERT_FALSE(replaced);
    ASSERT_FALSE(made);
    EXPECT_EQ(stagedOpenToOutsider, (QList<bool>{false, true}));
    EXPECT_FALSE(readableBy(Outsider, report));
    EXPECT_TRUE(readableBy(Outsider, fresh));
    EXPECT_EQ(test::aclText(report), QString());
    EXPECT_EQ(test::statOf(report).st_mode & 07777, 0600u);
}

// A member of the team whom the file's rights shut out watches the folder
// and opens every file of the program's as soon as it can, while every
// change of a file's rights takes long: a file with an ACL that names the
// clerk but denies the file's group, a file without one in a folder whose
// default ACL names the member, and such a file written in place, its old
// bytes kept beside it. The member opens none of the files many saves make,
// and the files keep their rights.
TEST_F(SharedFoldersTest, NoOneTheRightsShutOutOpensAFileASaveMakes)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "the member is another user, made by an administrator";
    struct Case {
        const char *folder;
        QString fileAcl;    // "": none of its own
        QString defaultAcl; // the folder's, "": none
        mode_t fileMode;
        gid_t group;
        bool secondName; // written in place
    };
    const QString clerksAcl = QStringLiteral("u::rw-,u:%1:rw-,g::---,m::rw-,o::---").arg(Clerk.uid),
                  membersAcl = QStringLiteral("u::rwx,u:%1:rwx,g::rwx,m::rwx,o::---").arg(ShutOut.uid);
    const Case cases[] = {
        {"file acl", clerksAcl, {}, 0660, Team, false},
        {"default acl", {}, membersAcl, 0640, Colleague.gid, false},
        {"in place", clerksAcl, {}, 0660, Team, true},
    };
    constexpr int Saves = 15;
    const auto slowed = [](int fd) {
        if (test::openFileName(fd).contains(QStringLiteral("/.~tovaq.")))
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.folder);
        const QString folder = sharedFolder(c.folder, 0777, c.group, c.fileMode);
        const QString report = folder + QStringLiteral("/report.txt");
        if ((!c.fileAcl.isEmpty() && !test::setAcl(report, c.fileAcl)) ||
            (!c.defaultAcl.isEmpty() && !test::setAcl(folder, c.defaultAcl, ACL_TYPE_DEFAULT)))
            GTEST_SKIP() << "this file system keeps no ACLs";
        if (c.secondName) {
            ASSERT_EQ(::link(QFile::encodeName(report).constData(),
                             QFile::encodeName(folder + QStringLiteral("/copy.txt")).constData()),
                      0);
        }
        const QString acl = test::aclText(report);
        ASSERT_FALSE(readableBy(ShutOut, report));

        test::Watcher watcher(folder, ShutOut.uid, ShutOut.gid, ShutOut.groups);
        ASSERT_TRUE(watcher.isWatching());
        test::afterRightsChange = slowed;
        for (int i = 0; i < Saves; ++i) {
            ASSERT_FALSE(writeBytes(report, "the colleague's figures " + QByteArray::number(i)));
        }
        test::afterRightsChange = nullptr;
        EXPECT_EQ(watcher.stop(), QStringList()) << "the shut-out member opened them";
        EXPECT_EQ(test::aclText(report), acl);
        EXPECT_EQ(test::statOf(report).st_mode & 07777, c.fileMode);
        EXPECT_EQ(test::statOf(report).st_nlink, c.secondName ? 2u : 1u);
        EXPECT_FALSE(readableBy(ShutOut, report));
    }
}

// Another user plants 2 000 files shaped as kept copies, for 40 files, in
// a folder where only a file's owner may rename it. The colleague's next
// save tells of them in one notice, naming a few and counting the rest;
// once their times change, a look over the folder tells nothing more.
TEST_F(SharedFoldersTest, PlantedCopiesCostOneNotice)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "the colleague and the planter are two users, made by an administrator";
    const QString folder = sharedFolder("planted", 01777, Colleague.gid, 0666);
    constexpr int Files = 40, Copies = 2000;
    {
        const test::Planter planter(Outsider.uid, Outsider.gid);
        for (int i = 0; i < Copies; ++i) {
            const QString name = QStringLiteral(".~tovaq.kept.%1.report%2.txt")
                                     .arg(i, 10, 10, QLatin1Char('0'))
                                     .arg(i % Files);
            ASSERT_TRUE(planter.plant(folder + u'/' + name)) << name.toStdString();
        }
    }
    const test::ChildEnd end = test::inChild(
        [] { return test::becomeUser(Colleague.uid, Colleague.gid); },
        [&] {
            QStringList notices;
            const WriteNoticeGuard listen([&](const QString &text) { notices << text; });
            EXPECT_FALSE(writeBytes(folder + QStringLiteral("/report.txt"), "the colleague's"));
            ASSERT_EQ(notices.size(), 1);
            EXPECT_TRUE(
                notices[0].contains(QStringLiteral("另外还有 1997 个")) &&
                notices[0].contains(QStringLiteral("用户 %1 的程序").arg(test::userNamed(Outsider.uid))))
                << notices[0].toStdString();
            for (const QString &name :
                 QDir(folder).entryList({QStringLiteral(".~tovaq.kept.*")}, QDir::Files | QDir::Hidden)) {
                ASSERT_EQ(
                    ::utimensat(AT_FDCWD, QFile::encodeName(folder + u'/' + name).constData(), nullptr, 0),
                    0);
            }
            sweepFolder(folder);
            EXPECT_EQ(notices.size(), 1) << notices.join(u'\n').toStdString();
        });
    EXPECT_EQ(end, test::ChildEnd::Passed);
}

// A member of the folder makes a file under the name the copy of a write in
// place is about to take, in a folder where only a file's owner may rename
// it. The copy takes another name, and the clerk's save of the
// administrator's file, which the team may write, goes through.
TEST_F(SharedFoldersTest, ACopysNameTakenFirstDoesNotBlockAWriteInPlace)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "the clerk and the planter are two users, made by an administrator";
    const QString folder = sharedFolder("taken", 01777, Team, 0660, 0, 0);
    const QString report = folder + QStringLiteral("/report.txt");
    const test::Planter planter(Outsider.uid, Outsider.gid);
    QString planted;
    test::fileStep = [&](const QString &step) {
        const QString to = step.section(u' ', 2);
        if ((step.startsWith(QStringLiteral("rename ")) || step.startsWith(QStringLiteral("link "))) &&
            to.contains(QStringLiteral("/.~tovaq.kept.")) && planted.isEmpty() && planter.plant(to))
            planted = to;
    };
    const test::ChildEnd end =
        test::inChild([] { return test::becomeUser(Clerk.uid, Clerk.gid, Clerk.groups); },
                      [&] {
                          const Failure failed = writeBytes(report, "the clerk's");
                          EXPECT_FALSE(failed) << failed->toStdString();
                          EXPECT_FALSE(planted.isEmpty());
                      });
    test::fileStep = nullptr;
    EXPECT_EQ(end, test::ChildEnd::Passed);
    EXPECT_EQ(test::bytesOf(report), QByteArray("the clerk's"));
    const QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(left.size(), 2) << left.join(u' ').toStdString();
    EXPECT_EQ(test::statOf(folder + u'/' + left.filter(QStringLiteral(".~tovaq.kept.")).value(0)).st_uid,
              Outsider.uid);
}

// The file may be read by others when a save begins and by its owner alone
// when it ends: no one else opens the staging file while the bytes are
// written (it has no name then, or, where the file system offers no file
// without one, one that no one else may open), and the saved file takes the
// rights it has at the end.
TEST_F(SharedFoldersTest, AStagingFileIsItsOwnersAloneUntilTheSaveEnds)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "another user's rights are tried by an administrator";
    for (const int unnamedFailure : {0, EOPNOTSUPP}) {
        SCOPED_TRACE(unnamedFailure ? "named" : "unnamed");
        test::unnamedFileFailure = unnamedFailure;
        const QString folder =
            sharedFolder(unnamedFailure ? "narrowed named" : "narrowed", 0777, Colleague.gid, 0666);
        const QString report = folder + QStringLiteral("/report.txt");
        AtomicFile file(report);
        file.write("the colleague's new salary figures");
        const QStringList staged =
            QDir(folder).entryList({QStringLiteral(".~tovaq.*")}, QDir::Files | QDir::Hidden);
        ASSERT_EQ(staged.size(), unnamedFailure ? 1 : 0);
        for (const QString &name : staged) {
            EXPECT_FALSE(readableBy(Outsider, folder + u'/' + name));
        }
        ASSERT_EQ(::chmod(QFile::encodeName(report).constData(), 0600), 0);
        const Failure failed = file.commit();
        test::unnamedFileFailure = 0;
        ASSERT_FALSE(failed) << failed->toStdString();
        EXPECT_EQ(test::bytesOf(report), QByteArray("the colleague's new salary figures"));
        EXPECT_EQ(test::statOf(report).st_mode & 07777, 0600u);
        EXPECT_EQ(test::statOf(report).st_uid, Colleague.uid);
        EXPECT_FALSE(readableBy(Outsider, report));
    }
}

} // namespace
