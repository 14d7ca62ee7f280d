#include "FileFacts.h"
#include "HostileMember.h"
#include "InChild.h"
#include "OpenFileName.h"
#include "SystemCalls.h"

#include "platform/AtomicFile.h"
#include "platform/FolderSweep.h"
#include "platform/HiddenNames.h"
#include "platform/TextFiles.h"
#include "platform/WriteNotices.h"
#include "support/ProgramFolderTest.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

using namespace tovaq;

namespace {

// The users of a team's shared folders: the colleague who saves, and a
// member of the team who means harm.
struct User {
    uid_t uid;
    gid_t gid;
    std::vector<gid_t> groups;
};
constexpr gid_t Team = 1005;
const User Colleague{1001, 1001, {Team}};
const User Meddler{1003, 1003, {Team}};

std::function<bool()> as(const User &user) { return test::asUser(user.uid, user.gid, user.groups); }

// What a notice says of a copy that another user's run left.
const QString LeftByAnother = QStringLiteral("这份内容是用户");
// The reason given for a file another program holds locked.
const QString Busy = QStringLiteral("（文件正被另一个程序使用）");

class WriterProbeTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        if (geteuid() != 0)
            GTEST_SKIP() << "the colleague and the meddler are users of their own, made by an administrator";
        ASSERT_EQ(::chmod(QFile::encodeName(QFileInfo(home()).absolutePath()).constData(), 0755), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(home()).constData(), 0755), 0);
    }

    // The folder `name` of the program folder, of `owner` and `group`, with
    // the mode `mode`.
    QString folder(const QString &name, mode_t mode, uid_t owner = 0, gid_t group = 0) const
    {
        const QString path = home(name);
        EXPECT_TRUE(QDir().mkpath(path));
        EXPECT_EQ(::chown(QFile::encodeName(path).constData(), owner, group), 0);
        EXPECT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
        return path;
    }
    // The file `path`, of `owner` and `group`, with the mode `mode`.
    void file(const QString &path, const QByteArray &bytes, uid_t owner, gid_t group, mode_t mode) const
    {
        writeRaw(path, bytes);
        EXPECT_EQ(::chown(QFile::encodeName(path).constData(), owner, group), 0);
        EXPECT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
    }
};

// The meddler plants copies of one file in the team's folder, where only a
// file's owner may rename it, and first takes the names the colleague would
// show them under. The colleague may show none of them; a look over the
// folder still tries each taken name once, not once again for every copy.
TEST_F(WriterProbeTest, CopiesThatCannotBeShownTryEachTakenNameOnce)
{
    const QString dir = folder(QStringLiteral("unmovable"), 03770, 0, Team);
    constexpr int Copies = 60, Taken = 60;
    const test::Member meddler(Meddler.uid, Meddler.gid, Meddler.groups);
    for (int n = 1; n <= Taken; ++n)
        ASSERT_EQ(meddler.create(dir + u'/' + visibleCopyName(QStringLiteral("report.txt"), n, 255)), 0);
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
TEST_F(WriterProbeTest, ACopyASaveRemovedIsNotToldAsItsOwnCutShortSave)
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
TEST_F(WriterProbeTest, ALinkPutInTheNameDuringTheSaveIsNotCalledABusyFile)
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
TEST_F(WriterProbeTest, AFolderManyLevelsBelowTheLastOneThereIsMade)
{
    QString path = home(QStringLiteral("deep"));
    for (int level = 0; level < 45; ++level)
        path += QStringLiteral("/l%1").arg(level);
    const std::optional<QString> refused = makeFolder(path);
    EXPECT_FALSE(refused) << refused->toStdString();
    EXPECT_TRUE(QFileInfo(path).isDir());
}

} // namespace
