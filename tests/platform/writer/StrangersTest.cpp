#include "FileFacts.h"
#include "HostileMember.h"
#include "InChild.h"
#include "SharedFolderFixture.h"
#include "SystemCalls.h"

#include "platform/TextFiles.h"
#include "platform/writer/AtomicFile.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

using namespace tovaq;

namespace {

using test::AnotherUser;
using test::as;
using test::Colleague;
using test::Meddler;
using test::Other;
using test::Team;
using test::User;

// How a stranger's name is said in a refusal: as the system names him, by
// number for a user with no name on this machine.
QString named(const User &user) { return QStringLiteral("（%1）").arg(test::userNamed(user.uid)); }

class StrangersTest : public test::SharedFolderTest {
protected:
    // A shared sticky folder `name`: open to everyone, or the team's.
    QString sticky(const QString &name, bool team) const
    {
        return folder(name, team ? 03770 : 01777, 0, team ? Team : 0);
    }
};

bool refusedFor(const Failure &failed, const QString &what, const User &maker)
{
    return failed && failed->contains(what) && failed->contains(AnotherUser) &&
           failed->contains(named(maker));
}

// In a shared sticky folder, open to everyone or the team's, the meddler
// makes a folder of his own and puts links in it, and in folders two levels
// down: to the colleague's private file, to a name in the colleague's
// private folder, for that folder, and to the colleague's log. A save
// through each, a line added through the log's, and a folder made through
// the folder's each refuse before anything is written, naming the link (or,
// for the folder made where everyone writes, the meddler's folder) and its
// maker; the colleague's private folder is as it was. A link of the
// colleague's own in the meddler's folder is followed, and a plain file
// there is written as the colleague asks.
TEST_F(StrangersTest, AStrangersFolderBelowAStickyFolderCarriesNoneOfHisLinks)
{
    for (const bool team : {false, true}) {
        SCOPED_TRACE(team ? "the team's" : "open to everyone");
        const QString root = team ? QStringLiteral("team") : QStringLiteral("everyone");
        folder(root, 0755);
        const QString own = folder(root + QStringLiteral("/private"), 0700, Colleague.uid, Colleague.gid);
        const QString mine = folder(root + QStringLiteral("/mine"), 0755, Colleague.uid, Colleague.gid);
        const QString shared = sticky(root + QStringLiteral("/shared"), team);
        const QString secret = own + QStringLiteral("/secret.txt"), log = own + QStringLiteral("/log.txt");
        file(secret, "the colleague's figures", Colleague.uid, Colleague.gid, 0600);
        file(log, "an old line\r\n", Colleague.uid, Colleague.gid, 0600);
        file(mine + QStringLiteral("/mine.txt"), "old", Colleague.uid, Colleague.gid, 0644);

        const test::Member meddler(Meddler.uid, Meddler.gid, Meddler.groups);
        const test::Member colleague(Colleague.uid, Colleague.gid, Colleague.groups);
        const QString out = shared + QStringLiteral("/out"), deep = out + QStringLiteral("/a/b");
        const mode_t outMode = team ? 02770 : 0777;
        ASSERT_EQ(meddler.mkdir(out, outMode), 0);
        ASSERT_EQ(meddler.mkdir(out + QStringLiteral("/a"), outMode), 0);
        ASSERT_EQ(meddler.mkdir(deep, outMode), 0);
        ASSERT_EQ(meddler.symlink(secret, out + QStringLiteral("/report.txt")), 0);
        ASSERT_EQ(meddler.symlink(own + QStringLiteral("/new.txt"), out + QStringLiteral("/new.txt")), 0);
        ASSERT_EQ(meddler.symlink(own, out + QStringLiteral("/sub")), 0);
        ASSERT_EQ(meddler.symlink(log, out + QStringLiteral("/log.txt")), 0);
        ASSERT_EQ(meddler.symlink(secret, deep + QStringLiteral("/report.txt")), 0);
        ASSERT_EQ(meddler.create(out + QStringLiteral("/plain.txt"), "the meddler's"), 0);
        ASSERT_EQ(colleague.symlink(mine + QStringLiteral("/mine.txt"), out + QStringLiteral("/mine.txt")),
                  0);
        const QStringList before = test::namesIn(own);

        const struct {
            const char *through;
            QString link;
            std::function<Failure()> step;
        } refused[] = {
            {"a link to the private file", out + QStringLiteral("/report.txt"),
             [&] { return writeBytes(out + QStringLiteral("/report.txt"), "saved"); }},
            {"a link to a new name", out + QStringLiteral("/new.txt"),
             [&] { return writeBytes(out + QStringLiteral("/new.txt"), "saved"); }},
            {"a link for a folder", out + QStringLiteral("/sub"),
             [&] { return writeBytes(out + QStringLiteral("/sub/x.txt"), "saved"); }},
            {"two folders down", deep + QStringLiteral("/report.txt"),
             [&] { return writeBytes(deep + QStringLiteral("/report.txt"), "saved"); }},
            {"an append", out + QStringLiteral("/log.txt"),
             [&] { return appendLine(out + QStringLiteral("/log.txt"), QStringLiteral("a new line")); }},
            // Where everyone writes, the meddler's folder is refused first.
            {"a folder made", team ? out + QStringLiteral("/sub") : out,
             [&] { return makeFolder(out + QStringLiteral("/sub/made")); }},
        };
        const test::ChildEnd end = test::inChild(as(Colleague), [&] {
            for (const auto &r : refused) {
                SCOPED_TRACE(r.through);
                const Failure failed = r.step();
                EXPECT_TRUE(refusedFor(failed, r.link, Meddler)) << (failed ? failed->toStdString() : "done");
            }
            const Failure ownLink = writeBytes(out + QStringLiteral("/mine.txt"), "the colleague's");
            EXPECT_FALSE(ownLink) << ownLink->toStdString();
            const Failure plain = writeBytes(out + QStringLiteral("/plain.txt"), "the colleague's");
            EXPECT_FALSE(plain) << plain->toStdString();
        });
        EXPECT_EQ(end, test::ChildEnd::Passed);
        EXPECT_EQ(test::bytesOf(secret), QByteArray("the colleague's figures"));
        EXPECT_EQ(test::bytesOf(log), QByteArray("an old line\r\n"));
        EXPECT_EQ(test::namesIn(own), before);
        EXPECT_EQ(test::bytesOf(mine + QStringLiteral("/mine.txt")), QByteArray("the colleague's"));
        EXPECT_EQ(test::bytesOf(out + QStringLiteral("/plain.txt")), QByteArray("the colleague's"));
        EXPECT_EQ(test::statOf(out + QStringLiteral("/plain.txt")).st_uid, Meddler.uid);
    }
}

// In a sticky folder open to everyone, a file the meddler made first takes
// none of anyone's bytes: not the colleague's save, nor a line the
// colleague adds to it, nor the administrator's save of a file the meddler
// keeps for himself, nor a save of a new name that the meddler makes while
// the save runs, up to the instant it would take the name, the colleague's
// or the administrator's. Each is refused, naming the file and its maker, and the
// file keeps its bytes and its owner. The folder owner's file there, and a
// teammate's file in the team's sticky folder, are written as asked.
TEST_F(StrangersTest, AFileAStrangerMadeFirstWhereEveryoneWritesTakesNoBytes)
{
    const QString everyone = sticky(QStringLiteral("everyone"), false);
    const QString team = sticky(QStringLiteral("team"), true);
    const QString owned = folder(QStringLiteral("owned"), 01777, Other.uid, Other.gid);
    const test::Member meddler(Meddler.uid, Meddler.gid, Meddler.groups);
    const auto made = [&](const QString &path, const QByteArray &bytes, mode_t mode, gid_t group) {
        EXPECT_EQ(meddler.create(path, bytes), 0);
        EXPECT_EQ(::chown(QFile::encodeName(path).constData(), Meddler.uid, group), 0);
        EXPECT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
    };
    made(everyone + QStringLiteral("/new.txt"), QByteArray(), 0666, Meddler.gid);
    made(everyone + QStringLiteral("/log.txt"), QByteArray(), 0666, Meddler.gid);
    made(everyone + QStringLiteral("/his.txt"), "the meddler's own", 0600, Meddler.gid);
    made(team + QStringLiteral("/report.txt"), "the meddler's", 0660, Team);
    file(owned + QStringLiteral("/report.txt"), "the owner's", Other.uid, Other.gid, 0666);

    const test::ChildEnd end = test::inChild(as(Colleague), [&] {
        const Failure saved = writeBytes(everyone + QStringLiteral("/new.txt"), "the colleague's");
        EXPECT_TRUE(refusedFor(saved, everyone + QStringLiteral("/new.txt"), Meddler))
            << (saved ? saved->toStdString() : "saved");
        const Failure appended = appendLine(everyone + QStringLiteral("/log.txt"), QStringLiteral("a line"));
        EXPECT_TRUE(refusedFor(appended, everyone + QStringLiteral("/log.txt"), Meddler))
            << (appended ? appended->toStdString() : "appended");
        const Failure teammate = writeBytes(team + QStringLiteral("/report.txt"), "the colleague's");
        EXPECT_FALSE(teammate) << teammate->toStdString();
        const Failure owner = writeBytes(owned + QStringLiteral("/report.txt"), "the colleague's");
        EXPECT_FALSE(owner) << owner->toStdString();
    });
    EXPECT_EQ(end, test::ChildEnd::Passed);
    const Failure administrator = writeBytes(everyone + QStringLiteral("/his.txt"), "the administrator's");
    EXPECT_TRUE(refusedFor(administrator, everyone + QStringLiteral("/his.txt"), Meddler))
        << (administrator ? administrator->toStdString() : "saved");

    // The meddler takes a new file's name while the save syncs its bytes, or
    // right before the save gives it the name.
    QStringList raced;
    for (const bool administrator : {true, false}) {
        for (const bool atTheName : {false, true}) {
            const QString late =
                everyone +
                QStringLiteral("/late-%1-%2.txt")
                    .arg(administrator ? QStringLiteral("administrator") : QStringLiteral("colleague"))
                    .arg(atTheName ? QStringLiteral("named") : QStringLiteral("synced"));
            SCOPED_TRACE(late.toStdString());
            raced << QFileInfo(late).fileName();
            bool taken = false;
            test::fileStep = [&](const QString &step) {
                const bool moment =
                    atTheName ? (step.startsWith(QStringLiteral("link ")) ||
                                 step.startsWith(QStringLiteral("rename "))) &&
                                    step.endsWith(u' ' + late)
                              : step.startsWith(QStringLiteral("fsync ")) && step.contains(everyone + u'/');
                if (!taken && moment)
                    taken = meddler.create(late) == 0;
            };
            const auto save = [&] {
                const Failure failed = writeBytes(late, "the saver's");
                EXPECT_TRUE(taken);
                EXPECT_TRUE(refusedFor(failed, late, Meddler)) << (failed ? failed->toStdString() : "saved");
            };
            if (administrator)
                save();
            else
                EXPECT_EQ(test::inChild(as(Colleague), save), test::ChildEnd::Passed);
            test::fileStep = nullptr;
        }
    }

    for (const QString &name : QStringList{QStringLiteral("new.txt"), QStringLiteral("log.txt")} + raced) {
        EXPECT_EQ(test::bytesOf(everyone + u'/' + name), QByteArray()) << name.toStdString();
        EXPECT_EQ(test::lstatOf(everyone + u'/' + name).st_uid, Meddler.uid) << name.toStdString();
    }
    EXPECT_EQ(test::bytesOf(everyone + QStringLiteral("/his.txt")), QByteArray("the meddler's own"));
    EXPECT_EQ(test::statOf(everyone + QStringLiteral("/his.txt")).st_uid, Meddler.uid);
    EXPECT_EQ(test::bytesOf(team + QStringLiteral("/report.txt")), QByteArray("the colleague's"));
    EXPECT_EQ(test::bytesOf(owned + QStringLiteral("/report.txt")), QByteArray("the colleague's"));
    QStringList all =
        QStringList{QStringLiteral("his.txt"), QStringLiteral("log.txt"), QStringLiteral("new.txt")} + raced;
    all.sort();
    EXPECT_EQ(test::namesIn(everyone), all);
}

// The program's own folders (its output, print and report folders) are not
// taken as its own where the meddler made them first in a sticky folder
// open to everyone: making one, and one inside it, is refused for the
// colleague and the administrator alike, naming the folder and its maker,
// and nothing is made in it. Where the colleague, the folder's owner or a
// teammate in the team's sticky folder made it, it serves.
TEST_F(StrangersTest, AFolderAStrangerMadeFirstWhereEveryoneWritesIsNotTheProgramsOwn)
{
    const QString everyone = sticky(QStringLiteral("everyone"), false);
    const QString team = sticky(QStringLiteral("team"), true);
    const QString owned = folder(QStringLiteral("owned"), 01777, Other.uid, Other.gid);
    const QString output = QStringLiteral("/Atovaq output");
    const test::Member meddler(Meddler.uid, Meddler.gid, Meddler.groups);
    const test::Member colleague(Colleague.uid, Colleague.gid, Colleague.groups);
    const test::Member owner(Other.uid, Other.gid);
    ASSERT_EQ(meddler.mkdir(everyone + output, 0777), 0);
    ASSERT_EQ(meddler.mkdir(team + output, 02770), 0);
    ASSERT_EQ(owner.mkdir(owned + output, 0777), 0);
    const QString ownFolder = everyone + QStringLiteral("/mine");
    ASSERT_EQ(colleague.mkdir(ownFolder, 0755), 0);

    const test::ChildEnd end = test::inChild(as(Colleague), [&] {
        for (const QString &made : {everyone + output, everyone + output + QStringLiteral("/2026-12-15")}) {
            const std::optional<QString> refused = makeFolder(made);
            EXPECT_TRUE(refusedFor(refused, everyone + output, Meddler))
                << (refused ? refused->toStdString() : "made");
        }
        for (const QString &made :
             {team + output + QStringLiteral("/2026-12-15"), owned + output + QStringLiteral("/2026-12-15"),
              ownFolder + QStringLiteral("/2026-12-15")}) {
            const std::optional<QString> refused = makeFolder(made);
            EXPECT_FALSE(refused) << refused->toStdString();
        }
    });
    EXPECT_EQ(end, test::ChildEnd::Passed);
    const std::optional<QString> administrator =
        makeFolder(everyone + output + QStringLiteral("/2026-12-15"));
    EXPECT_TRUE(refusedFor(administrator, everyone + output, Meddler))
        << (administrator ? administrator->toStdString() : "made");
    EXPECT_EQ(test::namesIn(everyone + output), QStringList());
    EXPECT_TRUE(QFileInfo(team + output + QStringLiteral("/2026-12-15")).isDir());
}

} // namespace
