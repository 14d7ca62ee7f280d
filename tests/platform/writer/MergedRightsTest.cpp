#include "InChild.h"
#include "SharedFolderFixture.h"

#include "platform/writer/ChangedRights.h"
#include "platform/writer/FileIdentity.h"
#include "platform/writer/OpenFile.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

using namespace tovaq;

namespace {

// The users and groups the rights below name: three users and anyone else,
// three groups, and a group of no rights' that every user is of.
struct Ids {
    std::vector<uid_t> users{test::freeId(0), test::freeId(1), test::freeId(2)};
    uid_t anyoneElse = test::freeId(3);
    std::vector<gid_t> groups{test::freeId(4), test::freeId(5), test::freeId(6)};
    gid_t ownGroup = test::freeId(7);
};

// A command that changes a file's rights, as an administrator types it:
// chown, chgrp, chmod (setuid or setgid among its bits), and setfacl giving or taking
// a named user's or group's entry (the mask worked out anew, as setfacl
// does) or setting the mask.
struct Command {
    enum Kind { Owner, Group, Mode, UserEntry, GroupEntry, NoUserEntry, NoGroupEntry, Mask } kind;
    id_t id = 0;
    int bits = 0;
};

// Rights drawn at random over the ids, and changes of them: one to three
// commands.
class RandomRights {
public:
    explicit RandomRights(const Ids &ids) : m_ids(ids) {}

    Rights any()
    {
        Rights rights;
        rights.owner = pick(m_ids.users);
        rights.group = pick(m_ids.groups);
        rights.special = special();
        AccessEntries &access = rights.access;
        access.owner = bits();
        access.group = bits();
        access.other = bits();
        if (oneIn(2)) {
            for (const uid_t user : m_ids.users)
                if (oneIn(3))
                    access.users[user] = bits();
            for (const gid_t group : m_ids.groups)
                if (oneIn(3))
                    access.groups[group] = bits();
            access.mask = bits();
        }
        return rights;
    }

    std::vector<Command> change()
    {
        std::vector<Command> commands(size_t(1 + below(3)));
        for (Command &command : commands) {
            command.kind = Command::Kind(below(Command::Mask + 1));
            const bool user = command.kind == Command::Owner || command.kind == Command::UserEntry ||
                              command.kind == Command::NoUserEntry;
            command.id = user ? pick(m_ids.users) : pick(m_ids.groups);
            command.bits = command.kind == Command::Mode ? below(01000) | special() : bits();
        }
        return commands;
    }

    template <class Id> Id pick(const std::vector<Id> &ids) { return ids[size_t(below(int(ids.size())))]; }

private:
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }
    int bits() { return below(8); }
    int special() { return oneIn(2) ? (oneIn(2) ? S_ISUID : S_ISGID) : 0; }
    bool oneIn(int n) { return below(n) == 0; }

    const Ids &m_ids;
    std::mt19937 m_random{20261216};
};

// The rights the open file `fd` has, as the system keeps them.
Rights rightsOfFile(int fd)
{
    const std::optional<Identity> identity = identityOf(fd);
    const std::optional<Rights> rights = identity ? rightsOf(*identity) : std::nullopt;
    EXPECT_TRUE(rights);
    return rights.value_or(Rights());
}

// Runs the command `command` on the open file `fd`.
void run(int fd, const Command &command)
{
    struct stat st {};
    ASSERT_EQ(::fstat(fd, &st), 0);
    if (command.kind == Command::Owner || command.kind == Command::Group) {
        ASSERT_EQ(::fchown(fd, command.kind == Command::Owner ? uid_t(command.id) : uid_t(-1),
                           command.kind == Command::Group ? gid_t(command.id) : gid_t(-1)),
                  0);
        return;
    }
    if (command.kind == Command::Mode) {
        ASSERT_EQ(::fchmod(fd, mode_t(command.bits)), 0);
        return;
    }
    AccessEntries entries = entriesOfOpenFile(fd, st.st_mode);
    switch (command.kind) {
    case Command::UserEntry: entries.users[uid_t(command.id)] = command.bits; break;
    case Command::GroupEntry: entries.groups[gid_t(command.id)] = command.bits; break;
    case Command::NoUserEntry: entries.users.remove(uid_t(command.id)); break;
    case Command::NoGroupEntry: entries.groups.remove(gid_t(command.id)); break;
    default: break;
    }
    entries.mask.reset();
    entries = entries.withMask();
    if (command.kind == Command::Mask)
        (entries.mask ? *entries.mask : entries.group) = command.bits;
    ASSERT_TRUE(setEntries(fd, entries, st.st_mode & 07000));
}

// Makes the file `path` with the rights `given`, then runs the commands of
// each change of `changes` on it in turn; the rights it has then.
Rights made(const QString &path, const Rights &given, const std::vector<std::vector<Command>> &changes = {})
{
    const Descriptor file(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    EXPECT_TRUE(file.isOpen());
    EXPECT_EQ(::fchown(file.fd(), given.owner, given.group), 0);
    EXPECT_TRUE(setEntries(file.fd(), given.access, given.special));
    for (const std::vector<Command> &change : changes)
        for (const Command &command : change)
            run(file.fd(), command);
    return rightsOfFile(file.fd());
}

// The rights `rights` as text, for a failure.
std::string described(const Rights &rights)
{
    const AccessEntries &access = rights.access;
    QStringList entries{
        QStringLiteral("%1:%2 %3").arg(rights.owner).arg(rights.group).arg(rights.special, 0, 8),
        QStringLiteral("u::%1").arg(access.owner), QStringLiteral("g::%1").arg(access.group)};
    for (auto it = access.users.cbegin(); it != access.users.cend(); ++it)
        entries << QStringLiteral("u:%1:%2").arg(it.key()).arg(it.value());
    for (auto it = access.groups.cbegin(); it != access.groups.cend(); ++it)
        entries << QStringLiteral("g:%1:%2").arg(it.key()).arg(it.value());
    if (access.mask)
        entries << QStringLiteral("m::%1").arg(*access.mask);
    entries << QStringLiteral("o::%1").arg(access.other);
    return entries.join(u',').toStdString();
}

// Someone the system is asked about: a user and the groups they are in.
struct Someone {
    uid_t uid;
    std::vector<gid_t> groups;
};

// Everyone the ids tell apart: each user, and anyone else, in each set of
// the groups.
std::vector<Someone> everyone(const Ids &ids)
{
    std::vector<uid_t> users = ids.users;
    users.push_back(ids.anyoneElse);
    std::vector<Someone> all;
    for (const uid_t uid : users)
        for (size_t in = 0; in < (size_t(1) << ids.groups.size()); ++in) {
            Someone someone{uid, {}};
            for (size_t g = 0; g < ids.groups.size(); ++g)
                if (in & (size_t(1) << g))
                    someone.groups.push_back(ids.groups[g]);
            all.push_back(someone);
        }
    return all;
}

// A request to open a file: its bits, read (4), write (2) and run (1), asked
// for at once.
constexpr int Requests[] = {1, 2, 3, 4, 5, 6, 7};
constexpr int SingleBits = 1 << 4 | 1 << 2 | 1 << 1;
constexpr int Running = 1 << 1;

// The requests the system grants `someone`, of the group `gid` too, on each
// file `names` of the folder `folder`, asked in a process of theirs: a byte
// a file, with the bit 1 << request set for each one granted.
QByteArray granted(const Someone &someone, gid_t gid, const QByteArray &folder,
                   const std::vector<QByteArray> &names)
{
    int out[2];
    if (::pipe(out) != 0)
        return QByteArray();
    const pid_t child = fork();
    if (child == 0) {
        ::close(out[0]);
        const int dir = ::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (dir < 0 || !test::becomeUser(someone.uid, gid, someone.groups))
            _exit(1);
        std::string asked(names.size(), '\0');
        for (size_t i = 0; i < names.size(); ++i)
            for (const int request : Requests)
                if (::faccessat(dir, names[i].constData(), request, AT_EACCESS) == 0)
                    asked[i] = char(uchar(asked[i]) | 1 << request);
        for (size_t sent = 0; sent < asked.size();) {
            const ssize_t n = ::write(out[1], asked.data() + sent, asked.size() - sent);
            if (n <= 0)
                _exit(1);
            sent += size_t(n);
        }
        _exit(0);
    }
    ::close(out[1]);
    QByteArray asked;
    char buffer[65536];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        asked.append(buffer, n);
    ::close(out[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return QByteArray();
    return asked;
}

// The files of one draw: the old file changed before the rename, the new
// file changed after it, both changes made on one file in either order, the
// merged rights, and what a save keeps of a change where it may not give
// the file its owner or group.
enum File { Before, After, BeforeThenAfter, AfterThenBefore, Merged, Kept, Files };

// One draw's rights, by file, and the file whose change the kept one keeps.
struct Draw {
    Rights rights[Files];
    File changed;
};

// Whether the rights `rights` run the file with its owner's rights, or with
// its group's.
bool runsAsOwner(const Rights &rights) { return rights.special & S_ISUID; }
bool runsAsGroup(const Rights &rights)
{
    return (rights.special & S_ISGID) && (rights.access.modeBits() & S_IXGRP);
}

// What is wrong with the requests `asked` (by file) that the system grants
// `someone` on the draw `draw`: empty where nothing is.
QString wider(const Draw &draw, const Someone &someone, const int (&asked)[Files])
{
    const Rights *merged = &draw.rights[Merged];
    QStringList wrong;
    if (asked[Merged] & SingleBits & ~(asked[Before] | asked[After]))
        wrong << QStringLiteral("a bit neither change gave");
    if (asked[Merged] & ~(asked[Before] | asked[After] | asked[BeforeThenAfter] | asked[AfterThenBefore]))
        wrong << QStringLiteral("a request neither change nor both at rest granted");
    if (someone.uid != draw.rights[Kept].owner && (asked[Kept] & ~asked[draw.changed]))
        wrong << QStringLiteral("a request of the kept rights that the change did not grant");
    // Run by one of the changes, or both at rest, with the same owner's or
    // group's rights.
    const auto runBySome = [&](bool (*runs)(const Rights &), auto id) {
        for (const File file : {Before, After, BeforeThenAfter, AfterThenBefore})
            if (runs(draw.rights[file]) && id(draw.rights[file]) == id(*merged) && (asked[file] & Running))
                return true;
        return false;
    };
    const auto owner = [](const Rights &rights) { return rights.owner; };
    const auto group = [](const Rights &rights) { return rights.group; };
    if ((asked[Merged] & Running) && someone.uid != merged->owner &&
        ((runsAsOwner(*merged) && !runBySome(runsAsOwner, owner)) ||
         (runsAsGroup(*merged) && !runBySome(runsAsGroup, group))))
        wrong << QStringLiteral("a run with the owner's or group's rights that no change let");
    return wrong.join(QStringLiteral("; "));
}

class MergedRightsTest : public test::SharedFolderTest {};

// Changes made by commands on either side of a save's rename, merged, and
// the rights kept of a change, put on files and judged by the system as
// each user in each set of groups asks for each request: no one gets a bit
// of the merged file that neither change gave them, nor a request that
// neither change, nor both made at rest in either order, granted, nor runs
// it with its owner's or group's rights where none of those let them; no one
// but its owner gets a request of the kept file that the change did not
// grant. Where the group's class of a file gives nothing, the system reads
// none of its named entries.
TEST_F(MergedRightsTest, NoOneMayDoMoreWithTheSavedFileThanAChangeLetThem)
{
    constexpr int Draws = 2000;
    const Ids ids;
    RandomRights random(ids);
    const QString folder = home(QStringLiteral("rights"));
    ASSERT_TRUE(QDir().mkpath(folder));
    std::vector<Draw> draws;
    std::vector<QByteArray> names;
    for (int i = 0; i < Draws; ++i) {
        QString paths[Files];
        for (int file = 0; file < Files; ++file) {
            names.push_back(QByteArray::number(i) + '.' + QByteArray::number(file));
            paths[file] = folder + u'/' + QString::fromLatin1(names.back());
        }
        Draw draw;
        Rights *rights = draw.rights;
        const Rights given = made(paths[Merged], random.any());
        const std::vector<Command> first = random.change(), second = random.change();
        rights[Before] = made(paths[Before], given, {first});
        rights[After] = made(paths[After], given, {second});
        rights[BeforeThenAfter] = made(paths[BeforeThenAfter], given, {first, second});
        rights[AfterThenBefore] = made(paths[AfterThenBefore], given, {second, first});
        rights[Merged] = mergedRights(given, rights[Before], rights[After]);
        ASSERT_EQ(made(paths[Merged], rights[Merged]), rights[Merged]) << described(rights[Merged]);
        // What a save keeps of the change alone, or of the merged one.
        draw.changed = i % 2 ? Merged : Before;
        rights[Kept] = keptRights(rights[draw.changed], random.pick(ids.users), random.pick(ids.groups));
        ASSERT_EQ(made(paths[Kept], rights[Kept]), rights[Kept]) << described(rights[Kept]);
        draws.push_back(draw);
    }
    int wrong = 0;
    for (const Someone &someone : everyone(ids)) {
        const QByteArray asked = granted(someone, ids.ownGroup, QFile::encodeName(folder), names);
        ASSERT_EQ(asked.size(), qsizetype(names.size())) << "user " << someone.uid;
        for (int i = 0; i < Draws; ++i) {
            int byFile[Files];
            for (int file = 0; file < Files; ++file)
                byFile[file] = uchar(asked[Files * i + file]);
            const QString what = wider(draws[size_t(i)], someone, byFile);
            if (what.isEmpty() || ++wrong > 5)
                continue;
            const char *fileNames[Files] = {"before", "after", "both", "both the other way",
                                            "merged", "kept"};
            std::string shown;
            for (int file = 0; file < Files; ++file)
                shown +=
                    std::string("\n  ") + fileNames[file] + ' ' + described(draws[size_t(i)].rights[file]);
            ADD_FAILURE() << "user " << someone.uid << " of the groups "
                          << ::testing::PrintToString(someone.groups) << ": " << what.toStdString() << shown;
        }
    }
    EXPECT_EQ(wrong, 0);
}

} // namespace
