#include "platform/writer/FileIdentity.h"

#include "platform/writer/ChangedRights.h"
#include "platform/writer/OpenFile.h"

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>

namespace tovaq {

namespace {

// The mode of a file only its owner may open.
constexpr mode_t OwnerOnly = S_IRUSR | S_IWUSR;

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

// A regular file's ACL is read with its attributes; its entries, where it
// has one, through the name the system's list of open files gives it.
std::optional<Identity> identityOf(int place)
{
    Identity identity{};
    if (place < 0 || ::fstat(place, &identity.st) != 0)
        return std::nullopt;
    if (!S_ISREG(identity.st.st_mode))
        return identity;
    identity.attributes = attributesOfPlace(place);
    if (identity.attributes && !identity.attributes->contains(AclAttribute))
        identity.access = entriesOfMode(identity.st.st_mode);
    else if (identity.attributes)
        identity.access = entriesOfFile(placePath(place).constData());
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

std::optional<Rights> rightsOf(const Identity &identity)
{
    if (!identity.attributes || !identity.access)
        return std::nullopt;
    Rights rights;
    rights.owner = identity.st.st_uid;
    rights.group = identity.st.st_gid;
    rights.special = identity.st.st_mode & 07000;
    rights.access = *identity.access;
    rights.rest = *identity.attributes;
    rights.rest.remove(AclAttribute);
    return rights;
}

// With an ACL, the group's bits of the mode are its mask.
bool onlyOwnerOpens(const Identity &identity) { return (identity.st.st_mode & 077) == 0; }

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

// The owner and group, and every attribute but the ACL, are taken while the
// file is its owner's alone, as takeOwnership takes them; then the rest.
RightsTaken takeRights(int fd, const Rights &wanted)
{
    struct stat now;
    if (::fstat(fd, &now) != 0 || ((now.st_mode & 07777) != OwnerOnly && ::fchmod(fd, OwnerOnly) != 0))
        return RightsTaken::NotAll;
    if ((now.st_uid != wanted.owner || now.st_gid != wanted.group) &&
        ::fchown(fd, wanted.owner, wanted.group) != 0)
        return errno == EPERM ? RightsTaken::NotGiven : RightsTaken::NotAll;
    if (!setAttributes(fd, wanted.rest) || !setEntries(fd, wanted.access, wanted.special))
        return RightsTaken::NotAll;
    // The bits are meant for the owner and group wanted: where another
    // program gave the file another owner or group meanwhile, it is its
    // owner's alone rather than open to them with bits not meant for them.
    const std::optional<Identity> taken = identityOf(fd);
    if (!taken || taken->st.st_uid != wanted.owner || taken->st.st_gid != wanted.group) {
        ::fchmod(fd, OwnerOnly);
        return RightsTaken::NotAll;
    }
    return rightsOf(*taken) == wanted ? RightsTaken::All : RightsTaken::NotAll;
}

// Made its owner's alone first, the file gives the group nothing of the
// rights it had before; and it is made so once more after, as another
// program may have given it other bits in between, which were not meant for
// that group.
bool ownersAloneOfGroup(int fd, gid_t group)
{
    return ::fchmod(fd, OwnerOnly) == 0 && (::fchown(fd, uid_t(-1), group) == 0 || errno == EPERM) &&
           ::fchmod(fd, OwnerOnly) == 0;
}

// The file is its owner's alone before it takes the changed group, where
// its user is one of that group, so the group gains nothing from the rights
// it had before.
bool takeRightsKeepingOwner(int fd, const Rights &changed)
{
    struct stat own;
    const bool ready = ownersAloneOfGroup(fd, changed.group) && ::fstat(fd, &own) == 0;
    if (ready && takeRights(fd, keptRights(changed, own.st_uid, own.st_gid)) == RightsTaken::All)
        return true;
    ::fchmod(fd, OwnerOnly);
    return false;
}

} // namespace tovaq
