#include "platform/writer/FileIdentity.h"

#include "platform/writer/OpenFile.h"

#include <QList>
#include <QtEndian>

#include <fcntl.h>
#include <sys/acl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

namespace tovaq {

namespace {

// The name of the attribute that holds a file's POSIX ACL.
constexpr char AclAttribute[] = "system.posix_acl_access";
// The mode of a file only its owner may open.
constexpr mode_t OwnerOnly = S_IRUSR | S_IWUSR;

// Where the permissions of each entry of the ACL `acl` that gives a group
// its rights (the file's group, or a named one with `named`) stand, as its
// attribute holds it: after a header of four bytes come entries of eight,
// a tag and the permissions in two bytes each and an id in four, all
// little-endian.
QList<qsizetype> groupPermissionsIn(const QByteArray &acl, bool named)
{
    QList<qsizetype> found;
    for (qsizetype at = 4; at + 8 <= acl.size(); at += 8) {
        const quint16 tag = qFromLittleEndian<quint16>(acl.constData() + at);
        if (tag == ACL_GROUP_OBJ || (named && tag == ACL_GROUP))
            found << at + 2;
    }
    return found;
}

// The ACL `acl` with the entry of the file's group giving `bits`.
QByteArray withGroupEntry(QByteArray acl, int bits)
{
    for (const qsizetype at : groupPermissionsIn(acl, false))
        qToLittleEndian<quint16>(quint16(bits), acl.data() + at);
    return acl;
}

// The bits that the entry of the file's group and those of named groups in
// the ACL `acl` all give through the mask `mask`.
int leastOfGroups(const QByteArray &acl, int mask)
{
    int least = mask;
    for (const qsizetype at : groupPermissionsIn(acl, true))
        least &= qFromLittleEndian<quint16>(acl.constData() + at);
    return least;
}

// The rights of `changed` on a file of the owner and group of `own`.
Identity rightsFor(const struct stat &own, const Identity &changed)
{
    Identity kept = changed;
    mode_t mode = changed.st.st_mode & 07777;
    if (own.st_uid != changed.st.st_uid)
        mode &= ~S_ISUID;
    if (own.st_gid != changed.st.st_gid) {
        // With an ACL the group's bits of the mode are its mask, which the
        // named entries keep; the group's own entry is in the ACL.
        const int groupBits = int(mode & S_IRWXG) >> 3;
        const auto acl = kept.attributes->find(AclAttribute);
        const bool hasAcl = acl != kept.attributes->end();
        // A member of the file's own group, to which the change gave nothing
        // of its own, is one of others to the change, or of its group or a
        // named group, which the change may have given less than others: the
        // group gets only what all of them have.
        const int least = int(mode & S_IRWXO) & (hasAcl ? leastOfGroups(*acl, groupBits) : groupBits);
        mode &= ~S_ISGID;
        if (hasAcl)
            *acl = withGroupEntry(*acl, least);
        else
            mode = (mode & ~S_IRWXG) | mode_t(least) << 3;
    }
    kept.st.st_uid = own.st_uid;
    kept.st.st_gid = own.st_gid;
    kept.st.st_mode = (changed.st.st_mode & ~07777) | mode;
    return kept;
}

bool hasIdentity(int fd, const struct stat &old)
{
    struct stat now;
    return ::fstat(fd, &now) == 0 && now.st_uid == old.st_uid && now.st_gid == old.st_gid &&
           (now.st_mode & 07777) == (old.st_mode & 07777);
}

} // namespace

Descriptor placeAt(int folder, const QByteArray &name)
{
    return Descriptor(::openat(folder, name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
}

std::optional<Identity> identityOf(int place)
{
    Identity identity{};
    if (place < 0 || ::fstat(place, &identity.st) != 0)
        return std::nullopt;
    if (S_ISREG(identity.st.st_mode))
        identity.attributes = attributesOfPlace(place);
    return identity;
}

std::optional<Identity> identityAt(int folder, const QByteArray &name)
{
    const Descriptor place = placeAt(folder, name);
    return identityOf(place.fd());
}

bool sameRights(const Identity &a, const Identity &b)
{
    return a.st.st_uid == b.st.st_uid && a.st.st_gid == b.st.st_gid &&
           (a.st.st_mode & 07777) == (b.st.st_mode & 07777) && a.attributes == b.attributes;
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

// The file is its owner's alone before it takes the changed group, where
// its user is one of that group, so the group gains nothing from the rights
// it had before.
bool takeRightsKeepingOwner(int fd, const Identity &changed)
{
    struct stat own;
    const bool ready = changed.attributes && ::fchmod(fd, OwnerOnly) == 0 &&
                       (::fchown(fd, uid_t(-1), changed.st.st_gid) == 0 || errno == EPERM) &&
                       ::fstat(fd, &own) == 0;
    if (ready && takeIdentity(fd, rightsFor(own, changed)))
        return true;
    ::fchmod(fd, OwnerOnly);
    return false;
}

} // namespace tovaq
