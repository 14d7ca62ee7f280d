#pragma once

#include "FileFacts.h"
#include "InChild.h"

#include "support/ProgramFolderTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

// Folders shared by a team and by everyone on the machine, made by an
// administrator for users of their own: the colleague whose files are
// saved, a user of no team, and a member of the team who means harm.
namespace tovaq::test {

inline const gid_t Team = freeId(5);
inline const User Colleague = freeUser(1, {Team});
inline const User Other = freeUser(2);
inline const User Meddler = freeUser(3, {Team});

// What a refusal says of a link's, a file's or a folder's maker.
inline const QString AnotherUser = QStringLiteral("另一个用户");

// Where a check sees the program folder when no shared sticky folder may
// stand above it, as the system's temporary folder, where the tests' own
// folders are, does.
inline constexpr char OutsideSticky[] = "/mnt";

class SharedFolderTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        if (geteuid() != 0)
            GTEST_SKIP()
                << "the colleague and the other members are users of their own, made by an administrator";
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

    // What makes a child `user`, in a mount namespace of its own where the
    // program folder is seen at OutsideSticky as well.
    std::function<bool()> asOutsideSticky(const User &user) const
    {
        const QByteArray folder = QFile::encodeName(home());
        return [=] {
            return ::unshare(CLONE_NEWNS) == 0 &&
                   ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                   ::mount(folder.constData(), OutsideSticky, nullptr, MS_BIND, nullptr) == 0 && as(user)();
        };
    }
    // The path `path` of the program folder as such a child sees it there.
    QString seenOutside(const QString &path) const
    {
        return QString::fromLatin1(OutsideSticky) + path.mid(home().size());
    }
};

} // namespace tovaq::test
