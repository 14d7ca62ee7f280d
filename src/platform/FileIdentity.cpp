#include "platform/FileIdentity.h"

#include <QFile>

#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

namespace tovaq {

namespace {

// As many links as the kernel follows in one path.
constexpr int MostLinks = 40;

// The folder of a path as the system resolves it, with no link left in it.
QByteArray realFolder(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(folder.constData(), nullptr),
                                                           &std::free);
    return real ? QByteArray(real.get()) : QByteArray();
}

QByteArray linkText(const QByteArray &link)
{
    char text[PATH_MAX];
    const ssize_t n = ::readlink(link.constData(), text, sizeof text);
    return n > 0 ? QByteArray(text, n) : QByteArray();
}

} // namespace

RealFile realFile(const QString &path)
{
    if (path.isEmpty())
        return {QString(), ENOENT};
    QByteArray at = QFile::encodeName(path);
    for (int links = 0; links <= MostLinks; ++links) {
        errno = 0;
        const QByteArray folder = realFolder(at);
        if (folder.isEmpty())
            return {QString(), errno ? errno : ENOENT};
        const QByteArray file = (folder == "/" ? folder : folder + '/') + at.mid(at.lastIndexOf('/') + 1);
        struct stat st;
        if (::lstat(file.constData(), &st) != 0)
            return {QFile::decodeName(file), errno == ENOENT ? 0 : errno};
        if (!S_ISLNK(st.st_mode))
            return {QFile::decodeName(file), 0};
        const QByteArray text = linkText(file);
        if (text.isEmpty())
            return {QString(), errno ? errno : ENOENT};
        // A relative link counts from the real folder it stands in.
        at = text.startsWith('/') ? text : folder + '/' + text;
    }
    return {QString(), ELOOP};
}

namespace {

// The name of the attribute that holds a file's POSIX ACL.
constexpr char AclAttribute[] = "system.posix_acl_access";
// The mode of a file only its owner may open.
constexpr mode_t OwnerOnly = S_IRUSR | S_IWUSR;

bool hasIdentity(int fd, const struct stat &old)
{
    struct stat now;
    return ::fstat(fd, &now) == 0 && now.st_uid == old.st_uid && now.st_gid == old.st_gid &&
           (now.st_mode & 07777) == (old.st_mode & 07777);
}

} // namespace

bool sameIdentity(const Identity &a, const Identity &b)
{
    return a.st.st_dev == b.st.st_dev && a.st.st_ino == b.st.st_ino && a.st.st_nlink == b.st.st_nlink &&
           a.st.st_uid == b.st.st_uid && a.st.st_gid == b.st.st_gid && a.st.st_mode == b.st.st_mode &&
           a.attributes == b.attributes;
}

// Everything but the rights of others is taken while the file is its
// owner's alone (no group or other bits, an ACL's named entries masked out):
// the owner and group, then every attribute but the ACL, as a change of
// owner drops some; the ACL that a folder's default ACL gave the file goes
// with them.
bool takeOwnership(int fd, const Identity &old)
{
    if (!old.attributes)
        return false;
    struct stat now;
    if (::fstat(fd, &now) != 0 || ((now.st_mode & 07777) != OwnerOnly && ::fchmod(fd, OwnerOnly) != 0))
        return false;
    if ((now.st_uid != old.st.st_uid || now.st_gid != old.st.st_gid) &&
        ::fchown(fd, old.st.st_uid, old.st.st_gid) != 0)
        return false;
    Attributes rest = *old.attributes;
    rest.remove(AclAttribute);
    return setAttributes(fd, rest);
}

// The rights of others in one step: the file's ACL, which sets its group's
// and others' bits with it, or else the mode. The mode follows the ACL all
// the same, for setuid, setgid and sticky, which a change of owner clears.
bool giveRights(int fd, const Identity &old)
{
    if (!old.attributes)
        return false;
    const mode_t mode = old.st.st_mode & 07777;
    const auto acl = old.attributes->constFind(AclAttribute);
    const bool hasAcl = acl != old.attributes->cend();
    if (hasAcl && ::fsetxattr(fd, AclAttribute, acl->constData(), size_t(acl->size()), 0) != 0)
        return false;
    if (mode != OwnerOnly && ::fchmod(fd, mode) != 0)
        return false;
    return hasIdentity(fd, old.st) && (!hasAcl || attributesOf(fd) == *old.attributes);
}

bool takeIdentity(int fd, const Identity &old) { return takeOwnership(fd, old) && giveRights(fd, old); }

} // namespace tovaq
