#include "platform/writer/RunPrivileges.h"

#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>

namespace tovaq {

namespace {

constexpr mode_t SetIdBits = S_ISUID | S_ISGID;

// Whether a step was refused for the writer's rights alone.
bool refusedForRights() { return errno == EPERM || errno == EACCES; }

// The capabilities of the open file `fd`: nothing where it has none, its
// file system keeps none, or they could not be read.
std::optional<QByteArray> capabilitiesOf(int fd)
{
    QByteArray value(64, '\0');
    for (;;) {
        const ssize_t n = ::fgetxattr(fd, CapabilityAttribute, value.data(), size_t(value.size()));
        if (n >= 0)
            return value.left(n);
        const ssize_t size = errno == ERANGE ? ::fgetxattr(fd, CapabilityAttribute, nullptr, 0) : -1;
        if (size < 0)
            return std::nullopt;
        value.resize(size);
    }
}

// Whether no one but its owner, this program's user, may write the file
// looked at as `file`: not its group's class (where it has an ACL, the mask
// that bounds every entry but the owner's), nor others. An administrator may
// write any file all the same.
bool writtenByItsOwnerAlone(const struct stat &file)
{
    return file.st_uid == ::geteuid() && !(file.st_mode & (S_IWGRP | S_IWOTH));
}

// Whether the rights of the file looked at as `a` and as `b` are the same
// but for its setuid and setgid bits.
bool sameButSetId(const struct stat &a, const struct stat &b)
{
    return a.st_uid == b.st_uid && a.st_gid == b.st_gid &&
           (a.st_mode & ~SetIdBits) == (b.st_mode & ~SetIdBits);
}

} // namespace

RunPrivileges runPrivilegesOf(int fd)
{
    RunPrivileges privileges;
    if (::fstat(fd, &privileges.file) == 0)
        privileges.capabilities = capabilitiesOf(fd);
    return privileges;
}

bool putBackRunPrivileges(int fd, const RunPrivileges &before)
{
    struct stat now {};
    if (::fstat(fd, &now) != 0)
        return false;
    if (!before.file.st_mode || !writtenByItsOwnerAlone(before.file) || !sameButSetId(before.file, now))
        return true;
    // The system leaves setgid off where the writer may not give it.
    const mode_t taken = before.file.st_mode & SetIdBits & ~now.st_mode;
    if (taken && ::fchmod(fd, (now.st_mode | taken) & 07777) != 0 && !refusedForRights())
        return false;
    // Capabilities set meanwhile (EEXIST), or that the write left, stay.
    return !before.capabilities ||
           ::fsetxattr(fd, CapabilityAttribute, before.capabilities->constData(),
                       size_t(before.capabilities->size()), XATTR_CREATE) == 0 ||
           refusedForRights() || errno == EEXIST;
}

} // namespace tovaq
