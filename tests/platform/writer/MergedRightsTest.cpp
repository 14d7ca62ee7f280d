#include "InChild.h"
#include "SharedFolderFixture.h"

#include "platform/writer/ChangedRights.h"
#include "platform/writer/FileIdentity.h"
#include "platform/writer/OpenFile.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <fcntl.h>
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

// Rights drawn at random over the ids, and changes of them as another
// program makes them: each part of the rights changed, or left as it was.
class RandomRights {
public:
    explicit RandomRights(const Ids &ids) : m_ids(ids) {}

    Rights any()
    {
        Rights rights;
        rights.owner = pick(m_ids.users);
        rights.group = pick(m_ids.groups);
        AccessEntries &access = rights.access;
        access.owner = bits();
        access.group = bits();
        access.other = bits();
        if (coin()) {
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

    Rights changeOf(const Rights &given)
    {
        Rights changed = any();
        if (coin())
            changed.owner = given.owner;
        if (coin())
            changed.group = given.group;
        AccessEntries &access = changed.access;
        for (const auto part : {&AccessEntries::owner, &AccessEntries::group, &AccessEntries::other})
            if (coin())
                access.*part = given.access.*part;
        if (coin())
            access.mask = given.access.mask.value_or(given.access.group);
        for (const uid_t user : m_ids.users)
            if (coin())
                leave(access.users, given.access.users, user);
        for (const gid_t group : m_ids.groups)
            if (coin())
                leave(access.groups, given.access.groups, group);
        return changed;
    }

    template <class Id> Id pick(const std::vector<Id> &ids)
    {
        return ids[std::uniform_int_distribution<size_t>(0, ids.size() - 1)(m_random)];
    }

private:
    int bits() { return std::uniform_int_distribution<int>(0, 7)(m_random); }
    bool coin() { return oneIn(2); }
    bool oneIn(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random) == 0; }
    template <class Id> static void leave(QMap<Id, int> &entries, const QMap<Id, int> &given, Id id)
    {
        if (given.contains(id))
            entries[id] = given.value(id);
        else
            entries.remove(id);
    }

    const Ids &m_ids;
    std::mt19937 m_random{20261216};
};

// Puts the rights `rights` on the new file `path`, as another program
// would; the rights the file has then, as the system keeps them (an ACL's
// mask alone becomes the group's bits of the mode).
Rights putOn(const QString &path, const Rights &rights)
{
    const Descriptor file(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    EXPECT_TRUE(file.isOpen());
    EXPECT_EQ(::fchown(file.fd(), rights.owner, rights.group), 0);
    EXPECT_TRUE(setEntries(file.fd(), rights.access, 0));
    const std::optional<Identity> identity = identityOf(file.fd());
    const std::optional<Rights> kept = identity ? rightsOf(*identity) : std::nullopt;
    EXPECT_TRUE(kept);
    return kept.value_or(Rights());
}

// The rights `rights` as text, for a failure.
std::string described(const Rights &rights)
{
    const AccessEntries &access = rights.access;
    QStringList entries{QStringLiteral("%1:%2").arg(rights.owner).arg(rights.group),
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

// What the system lets `someone`, of the group `gid` too, do with each file
// `names` of the folder `folder`, asked in a process of theirs: read (4),
// write (2) and run (1), a byte a file.
QByteArray allowed(const Someone &someone, gid_t gid, const QByteArray &folder,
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
        std::string bits(names.size(), '\0');
        for (size_t i = 0; i < names.size(); ++i)
            for (const auto &[how, bit] : {std::pair{R_OK, 4}, std::pair{W_OK, 2}, std::pair{X_OK, 1}})
                if (::faccessat(dir, names[i].constData(), how, AT_EACCESS) == 0)
                    bits[i] = char(bits[i] | bit);
        for (size_t sent = 0; sent < bits.size();) {
            const ssize_t n = ::write(out[1], bits.data() + sent, bits.size() - sent);
            if (n <= 0)
                _exit(1);
            sent += size_t(n);
        }
        _exit(0);
    }
    ::close(out[1]);
    QByteArray bits;
    char buffer[65536];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        bits.append(buffer, n);
    ::close(out[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return QByteArray();
    return bits;
}

// One draw: the rights a file was given, a change of the old file before
// the rename and one of the new file after it, what the save merges of
// them, and what it keeps of a change where it may not give the file its
// owner or group.
struct Draw {
    Rights before, after, merged, changed, kept;
};

class MergedRightsTest : public test::SharedFolderTest {};

// The merged rights, and the rights kept of a change, put on files and
// judged by the system as each user in each set of groups opens them: no
// one may do with the merged file what neither change let them do with its
// own, nor with the kept file (but its owner) what the change did not let
// them. Where the group's class of a file gives nothing, the system reads
// none of its named entries.
TEST_F(MergedRightsTest, NoOneMayDoMoreWithTheSavedFileThanAChangeLetThem)
{
    constexpr int Draws = 3000;
    const Ids ids;
    RandomRights random(ids);
    const QString folder = home(QStringLiteral("rights"));
    ASSERT_TRUE(QDir().mkpath(folder));
    std::vector<Draw> draws;
    std::vector<QByteArray> names;
    for (int i = 0; i < Draws; ++i) {
        const auto path = [&](char file) {
            names.push_back(file + QByteArray::number(i));
            return folder + u'/' + QString::fromLatin1(names.back());
        };
        const QString before = path('b'), after = path('a'), merged = path('m'), kept = path('k');
        Draw draw;
        const Rights given = putOn(merged, random.any());
        draw.before = putOn(before, random.changeOf(given));
        draw.after = putOn(after, random.changeOf(given));
        draw.merged = mergedRights(given, draw.before, draw.after);
        ASSERT_EQ(putOn(merged, draw.merged), draw.merged) << described(draw.merged);
        // What a save keeps of the change alone, or of the merged one.
        draw.changed = i % 2 ? draw.merged : draw.before;
        draw.kept = keptRights(draw.changed, random.pick(ids.users), random.pick(ids.groups));
        ASSERT_EQ(putOn(kept, draw.kept), draw.kept) << described(draw.kept);
        draws.push_back(draw);
    }
    int wider = 0;
    for (const Someone &someone : everyone(ids)) {
        const QByteArray bits = allowed(someone, ids.ownGroup, QFile::encodeName(folder), names);
        ASSERT_EQ(bits.size(), qsizetype(names.size())) << "user " << someone.uid;
        for (int i = 0; i < Draws; ++i) {
            const Draw &draw = draws[size_t(i)];
            const auto of = [&](int file) { return int(bits[4 * i + file]); };
            const int more = of(2) & ~(of(0) | of(1));
            const int keptMore = someone.uid == draw.kept.owner ? 0 : of(3) & ~of(i % 2 ? 2 : 0);
            if ((more || keptMore) && ++wider <= 5)
                ADD_FAILURE() << "user " << someone.uid << " of the groups "
                              << ::testing::PrintToString(someone.groups) << " gets " << more
                              << " more of the merged, " << keptMore << " more of the kept\n  before "
                              << described(draw.before) << "\n  after  " << described(draw.after)
                              << "\n  merged " << described(draw.merged) << "\n  kept   "
                              << described(draw.kept);
        }
    }
    EXPECT_EQ(wider, 0);
}

} // namespace
