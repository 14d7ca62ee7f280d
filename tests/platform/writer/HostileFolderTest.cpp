#include "FileFacts.h"
#include "HostileMember.h"
#include "InChild.h"
#include "OpenFileName.h"
#include "SharedFolderFixture.h"
#include "SystemCalls.h"

#include "platform/TextFiles.h"
#include "platform/writer/AtomicFile.h"
#include "platform/writer/FolderSweep.h"
#include "platform/writer/HiddenNames.h"
#include "platform/writer/OpenFile.h"
#include "platform/writer/WriteNotices.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <fcntl.h>
#include <malloc.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>

using namespace tovaq;

namespace {

using test::AnotherUser;
using test::as;
using test::Colleague;
using test::Meddler;
using test::Other;
using test::Team;
using test::User;

// What a notice says of a copy that another user's run left.
const QString LeftByAnother = QStringLiteral("这份内容是用户");
// The reason given for a file another program holds locked.
const QString Busy = QStringLiteral("（文件正被另一个程序使用）");

class HostileFolderTest : public test::SharedFolderTest {
protected:
    // The colleague's file "report.txt", holding "old" with the mode `mode`,
    // in a folder `name` of the colleague's.
    QString colleaguesReport(const QString &name, mode_t mode) const
    {
        const QString report =
            folder(name, 0755, Colleague.uid, Colleague.gid) + QStringLiteral("/report.txt");
        file(report, "old", Colleague.uid, Colleague.gid, mode);
        return report;
    }
};

bool isLink(const QString &path) { return S_ISLNK(test::lstatOf(path).st_mode); }

// In a folder that others may write but where only a file's owner may
// rename it (sticky: one open to all, or a team's), a symbolic link is
// followed only where the saving user or the folder's owner made it, at
// the file's name and at every folder of the path, whatever the system
// itself allows. Another user's link to the colleague's private file, one
// to where no file is yet, one standing for a folder on the way, and one
// reached through the colleague's own link each refuse the save before
// anything is written anywhere, naming the link and that another user made
// it. The colleague's own link, the folder owner's, and another user's in a
// folder that is not sticky are followed, and stay links, where no shared
// sticky folder stands above them.
TEST_F(HostileFolderTest, AnotherUsersLinkInAStickyFolderRefusesTheSave)
{
    enum class Through { File, Nowhere, Folder, OwnLink };
    const struct {
        const char *name;
        mode_t mode;
        const User *folderOwner; // nullptr: the administrator
        gid_t group;
        const User *linkMaker;
        Through through;
        bool followed;
    } cases[] = {
        {"open to all", 01777, nullptr, 0, &Meddler, Through::File, false},
        {"the team's", 03770, nullptr, Team, &Meddler, Through::File, false},
        {"pointing nowhere yet", 01777, nullptr, 0, &Meddler, Through::Nowhere, false},
        {"a folder on the way", 01777, nullptr, 0, &Meddler, Through::Folder, false},
        {"behind the colleague's own link", 01777, nullptr, 0, &Meddler, Through::OwnLink, false},
        {"the colleague's own", 01777, nullptr, 0, &Colleague, Through::File, true},
        {"the folder owner's", 01777, &Other, Other.gid, &Other, Through::File, true},
        {"not sticky", 0777, nullptr, 0, &Meddler, Through::File, true},
    };
    const QByteArray old("the colleague's own figures"), saved("the colleague's new figures");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        folder(QString::fromLatin1(c.name), 0755);
        const QString own = folder(QString::fromLatin1(c.name) + QStringLiteral("/private"), 0700,
                                   Colleague.uid, Colleague.gid);
        const QString mine =
            folder(QString::fromLatin1(c.name) + QStringLiteral("/mine"), 0755, Colleague.uid, Colleague.gid);
        const QString shared = folder(QString::fromLatin1(c.name) + QStringLiteral("/shared"), c.mode,
                                      c.folderOwner ? c.folderOwner->uid : 0, c.group);
        const QString secret = own + QStringLiteral("/secret.txt");
        file(secret, old, Colleague.uid, Colleague.gid, 0600);

        const test::Member maker(c.linkMaker->uid, c.linkMaker->gid, c.linkMaker->groups);
        const test::Member colleague(Colleague.uid, Colleague.gid, Colleague.groups);
        QString link = shared + QStringLiteral("/report.txt"), path = link;
        switch (c.through) {
        case Through::File: ASSERT_EQ(maker.symlink(secret, link), 0); break;
        case Through::Nowhere: ASSERT_EQ(maker.symlink(own + QStringLiteral("/planted.txt"), link), 0); break;
        case Through::Folder:
            link = shared + QStringLiteral("/out");
            path = link + QStringLiteral("/planted-path.txt");
            ASSERT_EQ(maker.symlink(own, link), 0);
            break;
        case Through::OwnLink:
            link = shared + QStringLiteral("/relay.txt");
            path = mine + QStringLiteral("/mine.txt");
            ASSERT_EQ(maker.symlink(secret, link), 0);
            ASSERT_EQ(colleague.symlink(link, path), 0);
            break;
        }
        ASSERT_EQ(test::lstatOf(link).st_uid, c.linkMaker->uid);
        const QStringList before = test::namesIn(own) + test::namesIn(shared) + test::namesIn(mine);

        // The colleague's own link leads where it points, past the system's
        // temporary folder.
        const QString named = c.through == Through::OwnLink ? link : seenOutside(link);
        const test::ChildEnd end = test::inChild(asOutsideSticky(Colleague), [&] {
            const Failure failed = writeBytes(seenOutside(path), saved);
            if (c.followed) {
                EXPECT_FALSE(failed) << failed->toStdString();
            } else {
                ASSERT_TRUE(failed) << "saved through " << link.toStdString();
                EXPECT_TRUE(failed->contains(named) && failed->contains(AnotherUser))
                    << failed->toStdString();
            }
        });
        if (end == test::ChildEnd::NotArranged)
            GTEST_SKIP() << "no folder may be mounted at " << test::OutsideSticky;
        EXPECT_EQ(end, test::ChildEnd::Passed);
        EXPECT_EQ(test::bytesOf(secret), c.followed ? saved : old);
        EXPECT_TRUE(isLink(link));
        EXPECT_TRUE(c.through == Through::Folder || isLink(path));
        EXPECT_EQ(test::namesIn(own) + test::namesIn(shared) + test::namesIn(mine), before);
        EXPECT_EQ(test::statOf(secret).st_mode & 07777, 0600u);
        EXPECT_EQ(test::statOf(secret).st_uid, Colleague.uid);
    }
}

// An append follows a link in such a folder by the same rule: another
// user's link to the colleague's log, or to where a log of theirs would be
// made, takes no line and names the link and that another user made it;
// the colleague's own link takes it.
TEST_F(HostileFolderTest, AnAppendThroughAnotherUsersLinkInAStickyFolderIsRefused)
{
    const struct {
        const char *name;
        const User *linkMaker;
        const char *target; // in the colleague's private folder
        bool followed;
    } cases[] = {
        {"to the log", &Meddler, "log.txt", false},
        {"to where a log would be", &Meddler, "new-log.txt", false},
        {"the colleague's own", &Colleague, "log.txt", true},
    };
    const QByteArray old("an old line\r\n");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        folder(QString::fromLatin1(c.name), 0755);
        const QString own = folder(QString::fromLatin1(c.name) + QStringLiteral("/private"), 0700,
                                   Colleague.uid, Colleague.gid);
        const QString shared = folder(QString::fromLatin1(c.name) + QStringLiteral("/shared"), 01777);
        const QString log = own + QStringLiteral("/log.txt"), link = shared + QStringLiteral("/log.txt");
        file(log, old, Colleague.uid, Colleague.gid, 0600);
        const test::Member maker(c.linkMaker->uid, c.linkMaker->gid, c.linkMaker->groups);
        ASSERT_EQ(maker.symlink(own + u'/' + QString::fromLatin1(c.target), link), 0);

        const test::ChildEnd end = test::inChild(as(Colleague), [&] {
            const Failure failed = appendLine(link, QStringLiteral("a new line"));
            if (c.followed) {
                EXPECT_FALSE(failed) << failed->toStdString();
            } else {
                ASSERT_TRUE(failed) << "appended through " << link.toStdString();
                EXPECT_TRUE(failed->contains(link) && failed->contains(AnotherUser)) << failed->toStdString();
            }
        });
        EXPECT_EQ(end, test::ChildEnd::Passed);
        EXPECT_EQ(test::bytesOf(log), c.followed ? old + "a new line\r\n" : old);
        EXPECT_EQ(test::namesIn(own), QStringList{QStringLiteral("log.txt")});
        EXPECT_TRUE(isLink(link));
    }
}

// The moments of a save at which another program changes the file's rights
// in the tests below: while the new bytes are written out, once the staging
// file has taken the rights and is synced, right before it takes its name,
// and right before the rename.
enum class Moment { WriteOut, Synced, Named, Renamed };

// Whether the step `step` of a save of `file` in `dir` is the moment `at`.
bool isMoment(Moment at, const QString &step, const QString &dir, const QString &file)
{
    const QString path = step.section(u' ', 1);
    switch (at) {
    case Moment::WriteOut: return step.startsWith(QStringLiteral("writeout ")) && path.startsWith(dir + u'/');
    case Moment::Synced:
        return step.startsWith(QStringLiteral("fsync ")) && path.startsWith(dir + u'/') && path != file;
    case Moment::Named: return step.startsWith(QStringLiteral("link ")) && step.contains(u' ' + dir + u'/');
    case Moment::Renamed: return step.startsWith(QStringLiteral("rename ")) && step.endsWith(u' ' + file);
    }
    return false;
}

// The administrator saves the colleague's file in a folder the colleague
// may read but not write, while the colleague keeps opening the program's
// hidden files there to write over their start. The staging file is the
// administrator's alone, owner included, until the save's last step: what
// the colleague opens was given them with every byte of the save in it.
// Where the administrator gives the file to another user, for them alone,
// while the save syncs its bytes or once the staging file has taken the
// colleague's rights, the colleague opens nothing of it, and the file saved
// holds the save's bytes alone, with its new owner and mode.
TEST_F(HostileFolderTest, AStagingFileIsTheSavingUsersAloneUntilItsLastStep)
{
    const QByteArray saved = QByteArray("the administrator's figures\n").repeated(100);
    const struct {
        const char *name;
        std::optional<Moment> givenAway;
    } cases[] = {{"kept by its owner", std::nullopt},
                 {"given away during the sync", Moment::WriteOut},
                 {"given away once its rights are taken", Moment::Synced}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString dir = folder(QString::fromLatin1(c.name), 0755);
        const QString report = dir + QStringLiteral("/report.txt");
        file(report, "old", Colleague.uid, Colleague.gid, 0644);

        test::Scribbler colleague(dir, Colleague.uid, Colleague.gid, "INJECTED BY THE COLLEAGUE");
        ASSERT_TRUE(colleague.isWatching());
        // The save's first bytes go into the staging file, then it waits for
        // the colleague to have looked over the whole folder.
        bool waited = false;
        const WriteSeam slowed([&](int fd, QByteArrayView out) -> ssize_t {
            const QString name = test::openFileName(fd);
            if (waited || !name.startsWith(dir + u'/') || name == report)
                return ::write(fd, out.data(), size_t(out.size()));
            waited = true;
            const ssize_t written = ::write(fd, out.data(), std::min<size_t>(16, size_t(out.size())));
            EXPECT_TRUE(colleague.lookedAgain());
            return written;
        });
        bool given = false;
        test::fileStep = [&](const QString &step) {
            if (!c.givenAway || given || !isMoment(*c.givenAway, step, dir, report))
                return;
            given = true;
            EXPECT_EQ(::chown(QFile::encodeName(report).constData(), Other.uid, Other.gid), 0);
            EXPECT_EQ(::chmod(QFile::encodeName(report).constData(), 0600), 0);
        };
        const Failure failed = writeBytes(report, saved);
        test::fileStep = nullptr;
        const QList<test::Scribbler::Opened> opened = colleague.stop();
        ASSERT_FALSE(failed) << failed->toStdString();
        EXPECT_TRUE(waited);

        QStringList tooSoon;
        for (const test::Scribbler::Opened &seen : opened) {
            const QString shown = QStringLiteral("%1 of user %2 holding %3 bytes")
                                      .arg(QString::fromLatin1(seen.name))
                                      .arg(seen.owner)
                                      .arg(seen.size);
            if ((c.givenAway || seen.owner != Colleague.uid || seen.size != saved.size()) &&
                !tooSoon.contains(shown))
                tooSoon << shown;
        }
        EXPECT_EQ(tooSoon, QStringList())
            << "the colleague opened the staging file before the save's last step, or one given away";
        if (c.givenAway) {
            EXPECT_TRUE(given);
            const QByteArray bytes = test::bytesOf(report);
            EXPECT_TRUE(bytes == saved) << "it holds " << bytes.size() << " bytes, beginning \""
                                        << bytes.left(40).toStdString() << '"';
            EXPECT_EQ(test::statOf(report).st_uid, Other.uid);
            EXPECT_EQ(test::statOf(report).st_mode & 07777, 0600u);
        } else {
            EXPECT_EQ(test::statOf(report).st_uid, Colleague.uid);
            EXPECT_EQ(test::statOf(report).st_mode & 07777, 0644u);
        }
    }
}

// A save of the colleague's file, by the administrator or by the colleague,
// while the file is given to another user for them alone, made its owner's
// alone, or loses the ACL entry that let another user read it: at any
// moment up to the rename, from the writing out of the bytes to the very
// instant before it. The file saved has the save's bytes and the rights the
// file had last.
TEST_F(HostileFolderTest, ARightsChangeMadeUpToTheRenameIsKept)
{
    enum class Change { GivenAway, OwnersAlone, EntryTakenAway };
    // The ACL left once the other user's entry is taken away, as the system
    // shows it: naming the meddler as it names him.
    const QString meddlersEntry = QStringLiteral("user::rw-,user:%1:r--,group::r--,mask::r--,other::---")
                                      .arg(test::userNamed(Meddler.uid));
    const struct {
        const char *name;
        Change change;
        uid_t owner;
        mode_t mode;
        QString acl; // the file's ACL once saved, "" for none
    } changes[] = {
        {"given away", Change::GivenAway, Other.uid, 0600, QString()},
        {"its owner's alone", Change::OwnersAlone, Colleague.uid, 0600, QString()},
        {"an entry taken away", Change::EntryTakenAway, Colleague.uid, 0640, meddlersEntry},
    };
    const struct {
        const char *name;
        Moment at;
    } moments[] = {{"writing out", Moment::WriteOut},
                   {"synced", Moment::Synced},
                   {"named", Moment::Named},
                   {"renamed", Moment::Renamed}};
    for (const bool administrator : {true, false}) {
        for (const auto &change : changes) {
            if (!administrator && change.change == Change::GivenAway)
                continue;
            for (const auto &moment : moments) {
                const QString name =
                    QStringLiteral("%1, %2, %3")
                        .arg(QString::fromLatin1(administrator ? "administrator" : "colleague"),
                             QString::fromLatin1(change.name), QString::fromLatin1(moment.name));
                SCOPED_TRACE(name.toStdString());
                const QString report = colleaguesReport(name, 0644);
                const QString dir = QFileInfo(report).path();
                ASSERT_TRUE(test::setAcl(
                    report,
                    QStringLiteral("user::rw-,user:%1:r--,user:%2:r--,group::r--,mask::r--,other::r--")
                        .arg(Other.uid)
                        .arg(Meddler.uid)));
                bool changed = false;
                test::fileStep = [&](const QString &step) {
                    if (changed || !isMoment(moment.at, step, dir, report))
                        return;
                    changed = true;
                    const QByteArray path = QFile::encodeName(report);
                    switch (change.change) {
                    case Change::GivenAway:
                        EXPECT_EQ(::chown(path.constData(), Other.uid, Other.gid), 0);
                        EXPECT_TRUE(test::setAcl(report, "user::rw-,group::---,other::---"));
                        break;
                    case Change::OwnersAlone:
                        EXPECT_TRUE(test::setAcl(report, "user::rw-,group::---,other::---"));
                        break;
                    case Change::EntryTakenAway: EXPECT_TRUE(test::setAcl(report, meddlersEntry)); break;
                    }
                };
                const auto save = [&] {
                    const Failure failed = writeBytes(report, "the new figures");
                    EXPECT_FALSE(failed) << failed->toStdString();
                    EXPECT_TRUE(changed);
                };
                if (administrator)
                    save();
                else
                    EXPECT_EQ(test::inChild(as(Colleague), save), test::ChildEnd::Passed);
                test::fileStep = nullptr;
                EXPECT_EQ(test::bytesOf(report), QByteArray("the new figures"));
                EXPECT_EQ(test::statOf(report).st_uid, change.owner);
                EXPECT_EQ(test::statOf(report).st_mode & 07777, change.mode);
                EXPECT_EQ(test::aclText(report), change.acl);
            }
        }
    }
}

// Whether the user `user` may open the file `path` as `how` says (O_RDONLY,
// O_WRONLY).
bool mayOpen(const User &user, const QString &path, int how = O_RDONLY)
{
    const QByteArray name = QFile::encodeName(path);
    return test::inChild(as(user), [&] {
               const int fd = ::open(name.constData(), how | O_CLOEXEC);
               ASSERT_LT(fd, 0) << "opened";
               EXPECT_EQ(errno, EACCES);
           }) != test::ChildEnd::Passed;
}

// The administrator hands the colleague's file over (to another user, to
// another group, with an ACL of its own, a setuid program) while the
// colleague's save waits at its rename. The colleague may not give the new
// file away: it stays the colleague's, of the new group where the colleague
// is one of it, and takes the rest of the change. The owner and the group it
// could not be given to are others or of its group on it, and its old group
// holds members whom the change gave what it gave others or their groups: a
// user whom the change gave less than others, as that owner or a member of
// that group (by the mode, or by the ACL), opens nothing of it; and there is
// no setuid. The save says whom it could not give the file to.
TEST_F(HostileFolderTest, AFileHandedOverAtTheRenameEndsClosedAsTheChangeLeftIt)
{
    const QByteArray withReader = "u::rw-,u:" + QByteArray::number(Meddler.uid) + ":r--,g::r--,m::r--,o::---";
    const QByteArray shutOut = "u::rw-,g::r--,g:" + QByteArray::number(Colleague.gid) + ":---,m::r--,o::r--";
    const QByteArray groupShutOut =
        "u::rw-,u:" + QByteArray::number(Meddler.uid) + ":r--,g::---,m::r--,o::r--";
    const QByteArray ownerShutOut = "u::---,u:" + QByteArray::number(Other.uid) + ":r--,g::r--,m::r--,o::r--";
    const QString meddlerReads = QStringLiteral("user::rw-,user:%1:r--,group::---,mask::r--,other::---")
                                     .arg(test::userNamed(Meddler.uid));
    // One of the other user's group, and no more.
    const User otherGroupsMember{test::freeId(4), Other.gid, {}};
    const struct {
        const char *name;
        mode_t before;
        uid_t owner;
        gid_t group;
        mode_t mode;
        QByteArray acl;
        mode_t after;
        QString aclAfter;
        const User *shutOut; // one whom the change gave less than others
        bool tagged = false; // the change adds an attribute that only those who may read the file may read
    } cases[] = {
        {"to another user, for them alone", 0644, Other.uid, Other.gid, 0600, "", 0600, "", nullptr},
        {"to another user of the group", 0644, Other.uid, Colleague.gid, 0640, "", 0640, "", nullptr},
        {"to another user and the colleague's team", 0640, Other.uid, Team, 0640, "", 0640, "", nullptr},
        {"to another group", 0664, Colleague.uid, Other.gid, 0660, "", 0600, "", nullptr},
        {"with a reader of its own", 0644, Other.uid, Other.gid, 0640, withReader, 0640, meddlerReads,
         nullptr},
        {"a setuid program", 04755, Other.uid, Other.gid, 04750, "", 0700, "", nullptr},
        {"to another user and group shut out", 0600, Other.uid, Other.gid, 0604, "", 0600, "",
         &otherGroupsMember},
        {"to another group shut out", 0640, Colleague.uid, Other.gid, 0604, "", 0600, "", &otherGroupsMember},
        {"to another group shut out by the ACL", 0640, Colleague.uid, Other.gid, 0640, groupShutOut, 0640,
         meddlerReads, &otherGroupsMember},
        {"to another owner shut out", 0640, Other.uid, Colleague.gid, 0044, "", 0000, "", &Other},
        {"to another owner shut out by the ACL", 0640, Other.uid, Colleague.gid, 0044, ownerShutOut, 0040,
         QStringLiteral("user::---,user:%1:---,group::---,mask::r--,other::---")
             .arg(test::userNamed(Other.uid)),
         &Other},
        {"with the colleague's group shut out", 0600, Other.uid, Other.gid, 0644, shutOut, 0644,
         QStringLiteral("user::rw-,group::---,group:%1:---,mask::r--,other::r--")
             .arg(test::groupNamed(Colleague.gid)),
         nullptr},
        // The change hides the file's attributes from the colleague, who is
        // of its group with no bits: the rest of the change cannot be told.
        {"to another user, its attributes hidden", 0640, Other.uid, Colleague.gid, 0604, "", 0600, "",
         nullptr, true},
        {"to another user and the colleague's team, its attributes hidden", 0640, Other.uid, Team, 0604, "",
         0600, "", nullptr, true},
        {"to another group, its attributes hidden", 0640, Colleague.uid, Other.gid, 0004, "", 0600, "",
         nullptr, true},
        // The rights the new file keeps hide them from its own owner.
        {"to another owner shut out, its attributes hidden", 0640, Other.uid, Team, 0044, "", 0600, "",
         &Other, true},
    };
    const test::Member administrator(0, 0);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString report = colleaguesReport(QString::fromLatin1(c.name), c.before);
        const QString dir = QFileInfo(report).path();
        QStringList given;
        if (c.owner != Colleague.uid)
            given << QStringLiteral("用户 %1").arg(test::userNamed(c.owner));
        if (c.group != Colleague.gid && c.group != Team)
            given << QStringLiteral("组 %1").arg(test::groupNamed(c.group));
        const auto save = [&] {
            bool handedOver = false, folderSynced = false;
            test::fileStep = [&](const QString &step) {
                if (!handedOver && isMoment(Moment::Renamed, step, dir, report))
                    handedOver =
                        administrator.give(report, c.owner, c.group, c.mode, c.acl.constData()) == 0 &&
                        (!c.tagged || administrator.tag(report, "user.tag") == 0);
                else if (handedOver && step == QStringLiteral("fsync ") + dir)
                    folderSynced = true;
            };
            const Failure failed = writeBytes(report, "the new figures");
            test::fileStep = nullptr;
            EXPECT_TRUE(handedOver);
            // The file holds the new bytes, and a power cut does not take them back.
            EXPECT_TRUE(folderSynced);
            ASSERT_TRUE(failed);
            EXPECT_TRUE(failed->contains(given.join(u'、'))) << failed->toStdString();
            // What it says of the file is true as the file ends.
            if (failed->contains(QStringLiteral("只有文件的主人能打开它"))) {
                EXPECT_EQ(test::statOf(report).st_mode & 077, 0u) << failed->toStdString();
            }
        };
        EXPECT_EQ(test::inChild(as(Colleague), save), test::ChildEnd::Passed);
        EXPECT_EQ(test::bytesOf(report), QByteArray("the new figures"));
        EXPECT_EQ(test::statOf(report).st_uid, Colleague.uid);
        EXPECT_EQ(test::statOf(report).st_gid, c.group == Team ? Team : Colleague.gid);
        EXPECT_EQ(test::statOf(report).st_mode & 07777, c.after);
        EXPECT_EQ(test::aclText(report), c.aclAfter);
        if (c.shutOut) {
            EXPECT_FALSE(mayOpen(*c.shutOut, report));
        }
    }
}

// The administrator changes the colleague's file in two commands, one just
// before the save's rename, on the old file, and one just after it, on the
// new file (or amid the save's own steps after it). Each part of the first
// change that the second left alone ends on the file, and where both changed
// a part, the one that gives less, and no one gets more than one of the two
// gave them, each on its own owner, group and ACL; where the colleague may
// not put it on (the file was given away since), the save fails and names
// what the file lacks, never saying that only its owner can open it where
// others can, nor naming one the file was not given to. Where the first
// change hid the file's attributes from the colleague, the file ends its
// owner's alone, whatever the second gave it amid the save's steps.
TEST_F(HostileFolderTest, AChangeOnEitherSideOfTheRenameIsKeptAsFarAsTheSaverMay)
{
    struct Change {
        uid_t owner;
        gid_t group;
        mode_t mode;
        QByteArray acl;
        bool tagged = false; // it adds an attribute that only those who may read the file may read
    };
    const QByteArray namedReader =
        "u::rw-,u:" + QByteArray::number(Meddler.uid) + ":r--,g::r--,m::r--,o::r--";
    const auto meddlersEntry = [](const char *bits) {
        return "u::rw-,u:" + QByteArray::number(Meddler.uid) + ':' + bits + ",g::rw-,m::rw-,o::---";
    };
    const QString meddler = test::userNamed(Meddler.uid);
    const QString meddlerReads =
        QStringLiteral("user::rw-,user:%1:r--,group::---,mask::r--,other::---").arg(meddler);
    const QString meddlerShut =
        QStringLiteral("user::rw-,user:%1:r--,group::---,mask::---,other::---").arg(meddler);
    const Change readable{Colleague.uid, Colleague.gid, 0644, ""},
        ownersAlone{Colleague.uid, Colleague.gid, 0600, ""}, givenAway{Other.uid, Other.gid, 0644, ""},
        readerNamed{Colleague.uid, Colleague.gid, 0644, namedReader},
        givenAwayClosed{Other.uid, Other.gid, 0640, ""}, othersShut{Colleague.uid, Colleague.gid, 0640, ""},
        teamWrites{Colleague.uid, Colleague.gid, 0664, ""}, teamOnly{Colleague.uid, Colleague.gid, 0660, ""},
        othersWrite{Colleague.uid, Colleague.gid, 0666, ""},
        meddlerWrites{Colleague.uid, Colleague.gid, 0660, meddlersEntry("rw-")},
        meddlerReadsOnly{Colleague.uid, Colleague.gid, 0660, meddlersEntry("r--")},
        meddlerWritesOnly{Colleague.uid, Colleague.gid, 0660, meddlersEntry("-w-")},
        program{Colleague.uid, Colleague.gid, 0755, ""}, setuid{Colleague.uid, Colleague.gid, 04755, ""},
        programGivenAway{Other.uid, Other.gid, 0755, ""},
        givenAwayGroupShutHidden{Other.uid, Colleague.gid, 0604, "", true},
        teamReadsHidden{Colleague.uid, Team, 0044, "", true}, teamsOwn{Colleague.uid, Team, 0660, ""},
        meddlersAlone{Meddler.uid, Meddler.gid, 0600, ""}, groupShut{Colleague.uid, Colleague.gid, 0604, ""},
        teamsWithAReader{Colleague.uid, Team, 0660,
                         "u::rw-,u:" + QByteArray::number(Other.uid) + ":r--,g::rw-,m::rw-,o::---"},
        ownerShut{Colleague.uid, Colleague.gid, 0004, ""},
        givenAwayOwnersAlone{Other.uid, Other.gid, 0600, ""};
    // The meddler and the other user's group shut out by name, the group
    // given no more than to read or nothing.
    const auto namedShut = [](mode_t mode, const char *groupBits) {
        return Change{Colleague.uid, Colleague.gid, mode,
                      "u::rw-,u:" + QByteArray::number(Meddler.uid) +
                          ":---,g::rw-,g:" + QByteArray::number(Other.gid) + ':' + groupBits +
                          ",m::rw-,o::" + (mode & 4 ? "r--" : "---")};
    };
    const auto closedClassNaming = [](const char *groupBits) {
        return QStringLiteral("user::rw-,user:%1:---,group::r--,group:%2:%3,mask::---,other::---")
            .arg(test::userNamed(Meddler.uid), test::groupNamed(Other.gid), QLatin1String(groupBits));
    };
    // The file's owner named in its ACL, which the system reads for no one
    // but which widens the mask to running, and setgid where the group may
    // not run the file.
    const Change ownerNamed{Colleague.uid, Colleague.gid, 0741,
                            "u::rwx,u:" + QByteArray::number(Colleague.uid) + ":-wx,g::r--,m::rwx,o::--x"},
        setgidNotRun{Colleague.uid, Colleague.gid, 02741, ""};
    const Change groupReadsOthersShut{Colleague.uid, Colleague.gid, 0620, ""},
        groupWritesOthersWrite{Colleague.uid, Colleague.gid, 0622, ""},
        groupWritesOthersRead{Colleague.uid, Colleague.gid, 0624, ""};
    // One of the colleague's own group, and no more: not of the team.
    const User colleaguesGroupMember{test::freeId(4), Colleague.gid, {}};
    // One of the other user's group, and no more.
    const User otherGroupsMember{test::freeId(4), Other.gid, {}};
    const std::vector<const User *> colleaguesGroupShut{&colleaguesGroupMember}, colleagueShut{&Colleague},
        namedShutOut{&Meddler, &otherGroupsMember};
    const struct {
        const char *name;
        Change start, before, after;
        mode_t amidAt; // the after change lands once the new file has this mode; 0: right after the rename
        bool administrator;
        const char *told; // what the failure says; nullptr for saved
        uid_t owner;
        gid_t group;
        mode_t ends;
        QString acl;
        std::vector<const User *> shutOut{}; // those whom neither change let open the file
    } cases[] = {
        {"closed, then given away", readable, ownersAlone, givenAway, 0, false, "缺了权限位", Other.uid,
         Other.gid, 0644, ""},
        {"closed, then given away, by the administrator", readable, ownersAlone, givenAway, 0, true, nullptr,
         Other.uid, Other.gid, 0600, ""},
        {"closed, then given away amid the steps", readable, ownersAlone, givenAway, 0600, false,
         "缺了权限位", Other.uid, Other.gid, 0644, ""},
        {"others shut, then the group shut once the save put that on", readable, othersShut, ownersAlone,
         0640, false, "只有文件的主人能打开它", Colleague.uid, Colleague.gid, 0600, ""},
        {"closed, then a reader named", readable, ownersAlone, readerNamed, 0, false, nullptr, Colleague.uid,
         Colleague.gid, 0600, meddlerShut},
        {"a reader named, then closed", readable, readerNamed, ownersAlone, 0, false, nullptr, Colleague.uid,
         Colleague.gid, 0600, meddlerShut},
        {"given away, then a reader named", readable, givenAwayClosed, readerNamed, 0, false,
         "新的文件没能交给", Colleague.uid, Colleague.gid, 0640, meddlerReads},
        {"given away, then a reader named, by the administrator", readable, givenAwayClosed, readerNamed, 0,
         true, nullptr, Other.uid, Other.gid, 0640,
         QStringLiteral("user::rw-,user:%1:r--,group::r--,mask::r--,other::---").arg(meddler)},
        {"others' bits changed by both", teamWrites, teamOnly, othersWrite, 0, false, nullptr, Colleague.uid,
         Colleague.gid, 0660, ""},
        {"a named entry changed by both", meddlerWrites, meddlerReadsOnly, meddlerWritesOnly, 0, false,
         nullptr, Colleague.uid, Colleague.gid, 0660,
         QStringLiteral("user::rw-,user:%1:---,group::rw-,mask::rw-,other::---").arg(meddler)},
        {"made setuid, then given away, by the administrator", program, setuid, programGivenAway, 0, true,
         nullptr, Other.uid, Other.gid, 0755, ""},
        // A change of the group or the owner on one side makes others of
        // those the other side's bits were not meant for: a member of the
        // colleague's group, shut out before and not of the team after, and
        // the colleague, shut out as the owner and an other after.
        {"the group shut, then the team's with a reader named", othersShut, groupShut, teamsWithAReader, 0,
         false, nullptr, Colleague.uid, Team, 0600,
         QStringLiteral("user::rw-,user:%1:r--,group::---,mask::---,other::---")
             .arg(test::userNamed(Other.uid)),
         colleaguesGroupShut},
        {"the owner shut, then given away, by the administrator", othersShut, ownerShut, givenAwayOwnersAlone,
         0, true, nullptr, Other.uid, Other.gid, 0000, "", colleagueShut},
        // Both change the group's class, so the merged one gives nothing: the
        // system then reads no named entry, and the meddler and the members
        // of the other user's group, shut out by name, would be others.
        {"the group's class narrowed both ways, with others let read", namedShut(0660, "---"), readable,
         groupReadsOthersShut, 0, false, nullptr, Colleague.uid, Colleague.gid, 0600,
         closedClassNaming("---"), namedShutOut},
        {"the group's class narrowed both ways, with others let write", namedShut(0660, "r--"), othersShut,
         groupWritesOthersWrite, 0, false, nullptr, Colleague.uid, Colleague.gid, 0600,
         closedClassNaming("r--"), namedShutOut},
        {"the mask narrowed both ways, others reading all along", namedShut(0664, "---"), readable,
         groupWritesOthersRead, 0, false, nullptr, Colleague.uid, Colleague.gid, 0600,
         closedClassNaming("---"), namedShutOut},
        // Neither change, nor both at rest, runs the file with its group's
        // rights: the setgid stays only where the group may not run it.
        {"the owner named, then setgid where the group may not run the file",
         Change{Colleague.uid, Colleague.gid, 0741, ""}, ownerNamed, setgidNotRun, 0, false, nullptr,
         Colleague.uid, Colleague.gid, 0771,
         QStringLiteral("user::rwx,user:%1:-wx,group::r--,mask::rwx,other::--x")
             .arg(test::userNamed(Colleague.uid))},
        // The first change hides the file's attributes from the colleague,
        // so the new file is closed, of that change's group; the second
        // lands once the save has closed it and before it takes the group,
        // and is not left open to a group it was not meant for.
        {"given away, the group shut and hidden, then the team's group given amid", othersShut,
         givenAwayGroupShutHidden, teamsOwn, 0600, false, "只有文件的主人能打开它", Colleague.uid,
         Colleague.gid, 0600, ""},
        {"the team's, hidden, then others let write amid", othersShut, teamReadsHidden, othersWrite, 0600,
         false, "只有文件的主人能打开它", Colleague.uid, Team, 0600, ""},
        // The second gives the new file another group while the save puts
        // the first on it: the bits the save puts on were meant for the
        // group before, and the file is closed rather than left with them.
        {"the group shut and others let read, then the team's given amid", othersShut, groupShut, teamsOwn,
         0600, false, "只有文件的主人能打开它", Colleague.uid, Team, 0600, ""},
        // No one was given the file at the rename: the save names no one,
        // the colleague least of all.
        {"closed, then given away amid the steps to be the meddler's alone", readable, ownersAlone,
         meddlersAlone, 0600, false,
         "（文件已换成新的内容，但没能把保存时改动后的权限给新的文件，只有文件的主人能打开它）", Meddler.uid,
         Meddler.gid, 0600, ""},
    };
    const test::Member administrator(0, 0);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString report = colleaguesReport(QString::fromLatin1(c.name), c.start.mode);
        const QString dir = QFileInfo(report).path();
        if (!c.start.acl.isEmpty()) {
            ASSERT_TRUE(test::setAcl(report, QString::fromLatin1(c.start.acl)));
        }
        const auto give = [&](const Change &change) {
            return administrator.give(report, change.owner, change.group, change.mode,
                                      change.acl.constData()) == 0 &&
                   (!change.tagged || administrator.tag(report, "user.tag") == 0);
        };
        const auto save = [&] {
            bool before = false, renamed = false, after = false;
            test::fileStep = [&](const QString &step) {
                if (!before && isMoment(Moment::Renamed, step, dir, report))
                    before = give(c.before);
            };
            test::afterRename = [&](const QString &to) {
                renamed = to == report;
                if (renamed && !c.amidAt)
                    after = give(c.after);
            };
            test::afterRightsChange = [&](int fd) {
                struct stat st;
                if (renamed && c.amidAt && !after && ::fstat(fd, &st) == 0 &&
                    (st.st_mode & 07777) == c.amidAt)
                    after = give(c.after);
            };
            const Failure failed = writeBytes(report, "the new figures");
            test::fileStep = nullptr;
            test::afterRename = nullptr;
            test::afterRightsChange = nullptr;
            EXPECT_TRUE(before && after);
            if (!c.told) {
                EXPECT_FALSE(failed) << failed->toStdString();
            } else {
                ASSERT_TRUE(failed);
                EXPECT_TRUE(failed->contains(QString::fromUtf8(c.told))) << failed->toStdString();
            }
        };
        if (c.administrator)
            save();
        else
            EXPECT_EQ(test::inChild(as(Colleague), save), test::ChildEnd::Passed);
        EXPECT_EQ(test::bytesOf(report), QByteArray("the new figures"));
        EXPECT_EQ(test::statOf(report).st_uid, c.owner);
        EXPECT_EQ(test::statOf(report).st_gid, c.group);
        EXPECT_EQ(test::statOf(report).st_mode & 07777, c.ends);
        EXPECT_EQ(test::aclText(report), c.acl);
        for (const User *shut : c.shutOut) {
            EXPECT_FALSE(mayOpen(*shut, report, O_RDONLY)) << shut->uid;
            EXPECT_FALSE(mayOpen(*shut, report, O_WRONLY)) << shut->uid;
        }
    }
}

// Another user puts devices (a copy of the null device, which anyone may
// open) under the name of a staging file and under a kept copy's in a
// folder open to all. Neither the colleague's first save into the folder,
// which looks it over, nor a look of its own opens either, and both stay.
TEST_F(HostileFolderTest, TheSweepNeverOpensADevice)
{
    const QString dir = folder(QStringLiteral("devices"), 01777);
    const QString report = dir + QStringLiteral("/report.txt");
    file(report, "old", Colleague.uid, Colleague.gid, 0644);
    const QStringList devices{dir + QStringLiteral("/.~tovaq.devnode001"),
                              dir + QStringLiteral("/.~tovaq.kept.devnode002.report.txt")};
    const Descriptor events(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    ASSERT_TRUE(events.isOpen());
    QHash<int, QString> watched;
    for (const QString &device : devices) {
        const QByteArray path = QFile::encodeName(device);
        ASSERT_EQ(::mknod(path.constData(), S_IFCHR | 0666, makedev(1, 3)), 0) << std::strerror(errno);
        ASSERT_EQ(::lchown(path.constData(), Meddler.uid, Meddler.gid), 0);
        ASSERT_EQ(::chmod(path.constData(), 0666), 0);
        const int watch = ::inotify_add_watch(events.fd(), path.constData(), IN_OPEN | IN_ACCESS);
        ASSERT_GE(watch, 0);
        watched.insert(watch, device);
    }

    const test::ChildEnd end = test::inChild(as(Colleague), [&] {
        const Failure failed = writeBytes(report, "the colleague's");
        EXPECT_FALSE(failed) << failed->toStdString();
        sweepFolder(dir);
    });
    EXPECT_EQ(end, test::ChildEnd::Passed);

    QStringList opened;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t n; (n = ::read(events.fd(), buffer, sizeof buffer)) > 0;) {
        for (ssize_t at = 0; at < n;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            if (event->mask & (IN_OPEN | IN_ACCESS))
                opened << watched.value(event->wd) +
                              (event->mask & IN_OPEN ? QStringLiteral(" opened") : QStringLiteral(" read"));
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
    EXPECT_EQ(opened, QStringList());
    for (const QString &device : devices) {
        const struct stat st = test::lstatOf(device);
        EXPECT_TRUE(S_ISCHR(st.st_mode) && st.st_rdev == makedev(1, 3) && st.st_uid == Meddler.uid)
            << device.toStdString();
    }
}

// Another user plants copies in a folder open to all, where the colleague
// may not give them a name to be seen, and gives each a new name before
// every look of the colleague's run over the folder, so each look finds
// them anew. The run keeps what it needs of the copies the folder holds
// now, not of every name it has seen: after many looks its heap has grown
// far less than a name of each would take.
TEST_F(HostileFolderTest, ARunRemembersOnlyThePlantedCopiesStillThere)
{
    const QString dir = folder(QStringLiteral("renamed"), 01777);
    constexpr int Copies = 300, Looks = 12;
    // What remembering each name seen since the second look would cost at
    // the least (a name of some eighty characters alone takes more than
    // 160 bytes), and a tenth of it, which the run stays under.
    constexpr size_t EveryName = size_t(Looks - 2) * Copies * 160, Most = EveryName / 10;
    const auto copy = [&](int look, int i) {
        return dir +
               QStringLiteral("/.~tovaq.kept.%1.report.txt").arg(look * 100000 + i, 10, 10, QLatin1Char('0'));
    };
    const test::Member meddler(Meddler.uid, Meddler.gid, Meddler.groups);
    for (int i = 0; i < Copies; ++i)
        ASSERT_EQ(meddler.create(copy(0, i), "planted"), 0);

    const test::ChildEnd end = test::inChild(as(Colleague), [&] {
        int notices = 0;
        const WriteNoticeGuard listen([&](const QString &) { ++notices; });
        size_t afterSecond = 0;
        for (int look = 0; look < Looks; ++look) {
            for (int i = 0; look > 0 && i < Copies; ++i)
                ASSERT_EQ(meddler.rename(copy(look - 1, i), copy(look, i)), 0);
            sweepFolder(dir);
            if (look == 1)
                afterSecond = mallinfo2().uordblks;
        }
        const size_t after = mallinfo2().uordblks;
        EXPECT_GE(notices, 1);
        EXPECT_LT(after, afterSecond + Most)
            << "the run's heap grew by " << ptrdiff_t(after - afterSecond) << " bytes over " << Looks - 2
            << " looks at " << Copies << " copies; remembering every name costs " << EveryName;
    });
    EXPECT_EQ(end, test::ChildEnd::Passed);
    const QStringList left = test::namesIn(dir);
    EXPECT_EQ(left.size(), Copies);
    EXPECT_TRUE(std::all_of(left.begin(), left.end(), [](const QString &name) {
        return name.startsWith(u'.');
    })) << left.join(u' ').toStdString();
}

// The colleague's file, which the team may write, and a copy of it planted
// by another member of the team in a folder open to all. Just before the
// colleague's save gives the copy the name the user sees, the member puts a
// second name of the live file in the copy's place; and when the save would
// move that name back, the member takes the name first. No name the user
// sees but the file's own is left standing for the live file, and the file
// keeps its name and its bytes.
TEST_F(HostileFolderTest, NoShownNameIsLeftOnALiveFile)
{
    const QString dir = folder(QStringLiteral("swapped"), 0777);
    const QString live = dir + QStringLiteral("/v.txt"), spare = dir + QStringLiteral("/.spare");
    file(live, "the colleague's v", Colleague.uid, Team, 0660);
    const ino_t inode = test::lstatOf(live).st_ino;
    const test::Member meddler(Meddler.uid, Meddler.gid, Meddler.groups);
    ASSERT_EQ(meddler.create(dir + QStringLiteral("/.~tovaq.kept.aaaaaaaaaa.v.txt"), "planted"), 0);

    QString swapped; // the name the live file's second name was put under
    bool taken = false;
    test::fileStep = [&](const QString &step) {
        if (!step.startsWith(QStringLiteral("rename ")))
            return;
        const QString from = step.section(u' ', 1, 1), to = step.section(u' ', 2);
        if (swapped.isEmpty() && QFileInfo(to).fileName().startsWith(QStringLiteral("v（原来的内容"))) {
            swapped = from;
            EXPECT_EQ(meddler.link(live, spare), 0);
            EXPECT_EQ(meddler.rename(spare, from), 0);
        } else if (!swapped.isEmpty() && !taken && to == swapped) {
            taken = true;
            EXPECT_EQ(meddler.create(swapped), 0);
        }
    };
    const test::ChildEnd end = test::inChild(as(Colleague), [&] {
        const WriteNoticeGuard quiet([](const QString &) {});
        const Failure failed = writeBytes(dir + QStringLiteral("/w.txt"), "the colleague's w");
        EXPECT_FALSE(failed) << failed->toStdString();
    });
    test::fileStep = nullptr;
    EXPECT_EQ(end, test::ChildEnd::Passed);

    QStringList secondNames;
    for (const QString &name : test::namesIn(dir))
        if (!name.startsWith(u'.') && name != QStringLiteral("v.txt") &&
            test::lstatOf(dir + u'/' + name).st_ino == inode)
            secondNames << name;
    EXPECT_EQ(secondNames, QStringList()) << "names of the live file the user sees";
    EXPECT_EQ(test::lstatOf(live).st_ino, inode);
    EXPECT_EQ(test::bytesOf(live), QByteArray("the colleague's v"));
}

// The meddler plants copies of one file in the team's folder, where only a
// file's owner may rename it, and first takes the names the colleague would
// show them under. The colleague may show none of them; a look over the
// folder still tries each taken name once, not once again for every copy.
TEST_F(HostileFolderTest, CopiesThatCannotBeShownTryEachTakenNameOnce)
{
    const QString dir = folder(QStringLiteral("unmovable"), 03770, 0, Team);
    constexpr int Copies = 60, Taken = 60;
    const test::Member meddler(Meddler.uid, Meddler.gid, Meddler.groups);
    for (int n = 1; n <= Taken; ++n)
        ASSERT_EQ(meddler.create(dir + u'/' + test::shownCopyName(QStringLiteral("report.txt"), n)), 0);
    for (int i = 0; i < Copies; ++i)
        ASSERT_EQ(meddler.create(
                      dir + QStringLiteral("/.~tovaq.kept.%1.report.txt").arg(i, 10, 10, QLatin1Char('0')),
                      "planted"),
                  0);

    const test::ChildEnd end = test::inChild(as(Colleague), [&] {
        const WriteNoticeGuard quiet([](const QString &) {});
        int tries = 0;
        test::fileStep = [&](const QString &step) { tries += step.startsWith(QStringLiteral("rename ")); };
        sweepFolder(dir);
        test::fileStep = nullptr;
        EXPECT_LE(tries, Copies + Taken)
            << "names tried for " << Copies << " copies and " << Taken << " names taken";
    });
    EXPECT_EQ(end, test::ChildEnd::Passed);
}

// The colleague writes the meddler's file in the team's folder in place,
// and the meddler, who may write the file, gives the copy of its old bytes
// a second name of a copy's shape while the new bytes go in. The save
// succeeds. No later look tells the colleague, as of a save of their own
// that was cut short, that the file may be incomplete: a copy the
// colleague's run did not leave behind is told of as another user's, or
// not at all.
TEST_F(HostileFolderTest, ACopyASaveRemovedIsNotToldAsItsOwnCutShortSave)
{
    const QString dir = folder(QStringLiteral("linked"), 03770, 0, Team);
    const QString report = dir + QStringLiteral("/report.txt");
    const QString planted = dir + QStringLiteral("/.~tovaq.kept.mmmmmmmmmm.report.txt");
    file(report, "the meddler's old figures", Meddler.uid, Team, 0660);
    const test::Member meddler(Meddler.uid, Meddler.gid, Meddler.groups);

    QString kept;
    int linked = -1;
    test::fileStep = [&](const QString &step) {
        const QString to = step.section(u' ', 2);
        if (step.startsWith(QStringLiteral("link ")) && to.contains(QStringLiteral("/.~tovaq.kept.")))
            kept = to;
        else if (linked < 0 && !kept.isEmpty() && step == QStringLiteral("fsync ") + report)
            linked = meddler.link(kept, planted);
    };
    const test::ChildEnd end = test::inChild(as(Colleague), [&] {
        QStringList notices;
        const WriteNoticeGuard listen([&](const QString &text) { notices << text; });
        const Failure failed = writeBytes(report, "the colleague's new figures");
        test::fileStep = nullptr;
        ASSERT_FALSE(failed) << failed->toStdString();
        EXPECT_FALSE(kept.isEmpty());
        sweepFolder(dir);
        for (const QString &notice : notices)
            EXPECT_TRUE(notice.contains(LeftByAnother)) << "the colleague is told: " << notice.toStdString();
    });
    test::fileStep = nullptr;
    EXPECT_EQ(end, test::ChildEnd::Passed);
    EXPECT_EQ(test::bytesOf(report), QByteArray("the colleague's new figures"));
}

// A link another user put in the file's name while the save ran, in a
// folder where the link is not refused for its maker, fails the save; the
// reason must not say that another program holds the file, which sends the
// user to look for one.
TEST_F(HostileFolderTest, ALinkPutInTheNameDuringTheSaveIsNotCalledABusyFile)
{
    const QString dir = folder(QStringLiteral("swapped"), 0777);
    const QString report = dir + QStringLiteral("/report.txt"),
                  elsewhere = dir + QStringLiteral("/elsewhere.txt");
    file(report, "the colleague's old figures", Colleague.uid, Colleague.gid, 0644);
    file(elsewhere, "the meddler's", Meddler.uid, Meddler.gid, 0666);
    const test::Member meddler(Meddler.uid, Meddler.gid, Meddler.groups);
    bool swapped = false;
    test::fileStep = [&](const QString &step) {
        if (swapped || !step.startsWith(QStringLiteral("writeout ")))
            return;
        swapped = true;
        EXPECT_EQ(meddler.symlink(elsewhere, dir + QStringLiteral("/link")), 0);
        EXPECT_EQ(meddler.rename(dir + QStringLiteral("/link"), report), 0);
    };
    const test::ChildEnd end = test::inChild(as(Colleague), [&] {
        const Failure failed = writeBytes(report, "the colleague's new figures");
        EXPECT_TRUE(swapped);
        ASSERT_TRUE(failed);
        EXPECT_FALSE(failed->contains(Busy)) << failed->toStdString();
    });
    test::fileStep = nullptr;
    EXPECT_EQ(end, test::ChildEnd::Passed);
}

// A folder with many folders still to be made above it is made whole, as
// the shell's "mkdir -p" makes it, however few of them another program
// makes meanwhile.
TEST_F(HostileFolderTest, AFolderManyLevelsBelowTheLastOneThereIsMade)
{
    QString path = home(QStringLiteral("deep"));
    for (int level = 0; level < 45; ++level)
        path += QStringLiteral("/l%1").arg(level);
    const std::optional<QString> refused = makeFolder(path);
    EXPECT_FALSE(refused) << refused->toStdString();
    EXPECT_TRUE(QFileInfo(path).isDir());
}

} // namespace
