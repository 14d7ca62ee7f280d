#include "FileFacts.h"
#include "InChild.h"
#include "KilledWrite.h"
#include "OpenFileName.h"
#include "SystemCalls.h"

#include "platform/FolderSweep.h"
#include "platform/OpenFile.h"
#include "platform/TextFiles.h"
#include "platform/WriteNotices.h"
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

#include <csignal>
#include <memory>

using namespace tovaq;

namespace {

// The users of a department's shared folder: the colleague who owns a
// file, the clerk who may write it (one of the team's group), and a user of
// neither.
struct User {
    uid_t uid;
    gid_t gid;
    std::vector<gid_t> groups;
};
const User Colleague{1001, 1001, {}};
const User Clerk{1002, 1002, {1003}};
const User Outsider{1004, 1004, {}};
constexpr gid_t Team = 1003;

const QByteArray Old(100000, 'o');

class SharedFoldersTest : public test::ProgramFolderTest {
protected:
    // The file's ACL as text, "" when it has none of its own.
    static QString aclText(const QString &path)
    {
        char probe = 0;
        if (::getxattr(QFile::encodeName(path).constData(), "system.posix_acl_access", &probe, 0) < 0)
            return QString();
        const std::unique_ptr<std::remove_pointer_t<acl_t>, decltype(&acl_free)> acl(
            acl_get_file(QFile::encodeName(path).constData(), ACL_TYPE_ACCESS), &acl_free);
        char *text = acl ? acl_to_any_text(acl.get(), nullptr, ',', 0) : nullptr;
        const QString shown = text ? QString::fromLatin1(text) : QStringLiteral("(unreadable)");
        acl_free(text);
        return shown;
    }
    static bool setAcl(const QString &path, const char *text, acl_type_t type = ACL_TYPE_ACCESS)
    {
        acl_t acl = acl_from_text(text);
        const bool set = acl && acl_set_file(QFile::encodeName(path).constData(), type, acl) == 0;
        acl_free(acl);
        return set;
    }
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
    // file's owner may rename it), holding the colleague's `report.txt`.
    QString sharedFolder(const char *name, mode_t mode, gid_t group, mode_t fileMode)
    {
        const QString folder = home(QString::fromLatin1(name));
        EXPECT_TRUE(QDir().mkpath(folder));
        EXPECT_EQ(::chmod(QFile::encodeName(QFileInfo(home()).absolutePath()).constData(), 0755), 0);
        EXPECT_EQ(::chmod(QFile::encodeName(home()).constData(), 0755), 0);
        EXPECT_EQ(::chmod(QFile::encodeName(folder).constData(), mode), 0);
        const QByteArray report = QFile::encodeName(folder + QStringLiteral("/report.txt"));
        writeRaw(QString::fromLatin1(name) + QStringLiteral("/report.txt"), Old);
        EXPECT_EQ(::chown(report.constData(), Colleague.uid, group), 0);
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
    if (!setAcl(withAcl, "u::rw-,u:1000:rw-,g::r--,m::rw-,o::---") ||
        !setAttribute(withAcl, "user.note", "kept") ||
        !setAcl(home(QStringLiteral("inherit")), "u::rwx,u:1000:rwx,g::r-x,m::rwx,o::---", ACL_TYPE_DEFAULT))
        GTEST_SKIP() << "this file system keeps no ACLs or user attributes";
    const QString acl = aclText(withAcl);
    const mode_t mode = test::statOf(withAcl).st_mode;

    ASSERT_FALSE(writeBytes(withAcl, "new"));
    ASSERT_FALSE(writeBytes(plain, "new"));

    EXPECT_EQ(test::bytesOf(withAcl), QByteArray("new"));
    EXPECT_EQ(aclText(withAcl), acl);
    EXPECT_EQ(test::statOf(withAcl).st_mode, mode);
    EXPECT_EQ(attribute(withAcl, "user.note"), QByteArray("kept"));
    EXPECT_EQ(test::bytesOf(plain), QByteArray("new"));
    EXPECT_EQ(aclText(plain), QString());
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

// The clerk's write in place of the colleague's file is killed. The old
// bytes it kept can be read by whoever could read the file and by no one
// else: not by a user of both the colleague's and the clerk's group where
// the file let its group read nothing. The colleague's next save, of that
// very file, shows them and says so once, naming the clerk. Where only a
// file's owner may rename it, the colleague is told where they are, once,
// and no second name is left, with or without a rename that never replaces.
TEST_F(SharedFoldersTest, AColleaguesOldBytesAreTheirsToReadAndFind)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "the clerk and the colleague are two users, made by an administrator";
    const User bystander{1007, 1007, {Colleague.gid, Clerk.gid}};
    struct Case {
        const char *folder;
        mode_t folderMode;
        gid_t group;
        mode_t fileMode;
        bool outsiderReads, bystanderReads;
        bool shown;           // the colleague's save gives the copy a visible name
        int renameat2Failure; // EINVAL: the file system has no rename that never replaces
    } cases[] = {
        {"open to all", 0777, Colleague.gid, 0666, true, true, true, 0},
        {"the team's", 0777, Team, 0660, false, false, true, 0},
        {"others only", 0777, Colleague.gid, 0606, true, false, true, 0},
        {"sticky", 01777, Colleague.gid, 0666, true, true, false, 0},
        {"sticky, links only", 01777, Colleague.gid, 0666, true, true, false, EINVAL},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.folder);
        const QString folder = sharedFolder(c.folder, c.folderMode, c.group, c.fileMode);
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
            [] { return test::becomeUser(Colleague.uid, Colleague.gid); },
            [&] {
                QStringList notices;
                const WriteNoticeGuard listen([&](const QString &text) { notices << text; });
                EXPECT_FALSE(writeBytes(report, "the colleague's"));
                sweepFolder(folder);
                EXPECT_FALSE(writeBytes(report, "the colleague's again"));
                ASSERT_EQ(notices.size(), 1) << notices.join(u'\n').toStdString();
                EXPECT_TRUE(notices[0].contains(report) && notices[0].contains(c.shown ? shown : kept) &&
                            notices[0].contains(QStringLiteral("用户 %1 的程序").arg(Clerk.uid)))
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

// The file a save stages beside a file it replaces is its maker's alone
// until it takes the file's rights, so no one opens it in between, even
// where the folder's default ACL would let them; a new file is as open as
// the folder makes new files.
TEST_F(SharedFoldersTest, AStagingFileIsItsMakersAloneUntilItTakesTheFilesRights)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "another user's rights are tried by an administrator";
    const QString folder = sharedFolder("default acl", 0777, Colleague.gid, 0600);
    if (!setAcl(folder, "u::rwx,u:1004:rwx,g::rwx,m::rwx,o::rwx", ACL_TYPE_DEFAULT))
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
    ASSERT_FALSE(replaced);
    ASSERT_FALSE(made);
    EXPECT_EQ(stagedOpenToOutsider, (QList<bool>{false, true}));
    EXPECT_FALSE(readableBy(Outsider, report));
    EXPECT_TRUE(readableBy(Outsider, fresh));
    EXPECT_EQ(aclText(report), QString());
    EXPECT_EQ(test::statOf(report).st_mode & 07777, 0600u);
}

} // namespace
