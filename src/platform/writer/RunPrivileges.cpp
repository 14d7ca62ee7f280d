#include "platform/writer/RunPrivileges.h"

#include <sys/xattr.h>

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

bool putBackRunPrivileges(int fd, const RunPrivileges &before, const std::function<bool()> &holdsOurs)
{
    struct stat now {};
    if (::fstat(fd, &now) != 0)
        return false;
    if (!before.file.st_mode || !sameButSetId(before.file, now))
        return true;
    // The system leaves setgid off where the writer may not give it.
    const mode_t taken = before.file.st_mode & SetIdBits & ~now.st_mode;
    const bool modeSet = taken && ::fchmod(fd, (now.st_mode | taken) & 07777) == 0;
    if (taken && !modeSet && !refusedForRights())
        return false;
    // Capabilities set meanwhile (EEXIST), or that the write left, stay.
    const bool capabilitiesSet =
        before.capabilities && ::fsetxattr(fd, CapabilityAttribute, before.capabilities->constData(),
                                           size_t(before.capabilities->size()), XATTR_CREATE) == 0;
    if (before.capabilities && !capabilitiesSet && !refusedForRights() && errno != EEXIST)
        return false;
    if ((!modeSet && !capabilitiesSet) || holdsOurs())
        return true;
    // Another's bytes run with no more than the system left them.
    return (!modeSet || (::fstat(fd, &now) == 0 && ::fchmod(fd, now.st_mode & 07777 & ~taken) == 0)) &&
           (!capabilitiesSet || ::fremovexattr(fd, CapabilityAttribute) == 0 || errno == ENODATA);
}

} // namespace tovaq
