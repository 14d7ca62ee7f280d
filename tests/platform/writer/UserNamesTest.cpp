#include "InChild.h"

#include "platform/writer/UserNames.h"
#include "support/FreeIds.h"
#include "support/ProgramFolderTest.h"

#include <QFile>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

using namespace tovaq;

namespace {

class UserNamesTest : public test::ProgramFolderTest {};

// A group of so many members that its entry is longer than the room a
// first look gives it is named all the same, in a list of groups of the
// test's own, seen in place of the machine's by a child of its own.
TEST_F(UserNamesTest, AGroupOfManyMembersIsNamed)
{
    if (geteuid() != 0)
        GTEST_SKIP()
            << "a list of groups is mounted over the machine's, which needs an administrator's rights";
    const gid_t crowd = test::freeId(6);
    QByteArray members;
    for (int n = 0; n < 2000; ++n)
        members += (n ? "," : "") + QByteArray("member") + QByteArray::number(n);
    writeRaw(QStringLiteral("group"), "crowd:x:" + QByteArray::number(crowd) + ':' + members + '\n');
    const QByteArray groups = QFile::encodeName(home(QStringLiteral("group")));
    const test::ChildEnd end = test::inChild(
        [&groups] {
            return ::unshare(CLONE_NEWNS) == 0 &&
                   ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                   ::mount(groups.constData(), "/etc/group", nullptr, MS_BIND, nullptr) == 0;
        },
        [&] { EXPECT_EQ(groupName(crowd), QStringLiteral("crowd")); });
    if (end == test::ChildEnd::NotArranged)
        GTEST_SKIP() << "no file may be mounted here";
    EXPECT_EQ(end, test::ChildEnd::Passed);
}

} // namespace
