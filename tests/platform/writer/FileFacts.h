#pragma once

#include "platform/writer/HiddenNames.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <acl/libacl.h>
#include <linux/capability.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <memory>
#include <type_traits>

// What the tests of the writer look at in a file once a save is done.
namespace tovaq::test {

// The file's bytes, "(missing)" when it cannot be read.
inline QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// The file's status, links followed; a file that is not there fails the test.
inline struct stat statOf(const QString &path)
{
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st;
}

// The status of the name itself, a link not followed; a name that is not
// there fails the test.
inline struct stat lstatOf(const QString &path)
{
    struct stat st {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st;
}

// Every name in the folder, hidden ones too, in order.
inline QStringList namesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// The file's ACL as text, "" when it has none of its own.
inline QString aclText(const QString &path)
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

// Gives the file (or folder, with ACL_TYPE_DEFAULT) the ACL `text`.
inline bool setAcl(const QString &path, const QString &text, acl_type_t type = ACL_TYPE_ACCESS)
{
    acl_t acl = acl_from_text(text.toLatin1().constData());
    const bool set = acl && acl_set_file(QFile::encodeName(path).constData(), type, acl) == 0;
    acl_free(acl);
    return set;
}

// The program's capabilities of the file, as the system keeps them; "(none)"
// where it has none.
inline QByteArray capabilitiesOf(const QString &path)
{
    char value[64];
    const ssize_t n = ::getxattr(QFile::encodeName(path).constData(), "security.capability", value, sizeof value);
    return n < 0 ? QByteArray("(none)") : QByteArray(value, n);
}

// Gives the file capabilities that let its program use raw sockets; false
// where its file system keeps none.
inline bool giveRawSocketCapabilities(const QString &path)
{
    vfs_cap_data caps{};
    caps.magic_etc = VFS_CAP_REVISION_2 | VFS_CAP_FLAGS_EFFECTIVE;
    caps.data[0].permitted = 1u << CAP_NET_RAW;
    return ::setxattr(QFile::encodeName(path).constData(), "security.capability", &caps, XATTR_CAPS_SZ_2, 0) == 0;
}

// The n-th name the old bytes of the file `name` are shown under, as text.
inline QString shownCopyName(const QString &name, int n)
{
    return QFile::decodeName(visibleCopyName(QFile::encodeName(name), n, 255));
}

// A new hidden name for the old bytes of the file `name`, as text.
inline QString keptCopyName(const QString &name)
{
    return QFile::decodeName(keptFileName(QFile::encodeName(name), 255));
}

} // namespace tovaq::test
