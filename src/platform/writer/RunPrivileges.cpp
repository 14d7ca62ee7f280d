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

// Whether the open file `fd` runs with more than its caller's rights:
// setuid, setgid or capabilities (or it could not be looked at).
bool runsWithMore(int fd)
{
    struct stat st {};
    return ::fstat(fd, &st) != 0 || (st.st_mode & SetIdBits) || capabilitiesOf(fd);
}

// Takes setuid, setgid and capabilities off the open file `fd`, as far as
// its writer may; false (errno set) when a step failed for another reason.
bool takeOff(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return false;
    const bool mode = !(st.st_mode & SetIdBits) || ::fchmod(fd, st.st_mode & 07777 & ~SetIdBits) == 0 ||
                      refusedForRights();
    return mode && (::fremovexattr(fd, CapabilityAttribute) == 0 || errno == ENODATA || errno == ENOTSUP ||
                    refusedForRights());
}

// Puts back what the write took of `before`, as far as the writer may;
// false (errno set) when a step failed for another reason.
bool putBackTaken(int fd, const RunPrivileges &before)
{
    struct stat now {};
    if (::fstat(fd, &now) != 0)
        return false;
    if (!before.file.st_mode || !sameButSetId(before.file, now))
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

} // namespace

RunPrivileges runPrivilegesOf(int fd)
{
    RunPrivileges privileges;
    if (::fstat(fd, &privileges.file) == 0)
        privileges.capabilities = capabilitiesOf(fd);
    return privileges;
}

bool RunPrivileges::any() const { return (file.st_mode & SetIdBits) || capabilities; }

// An administrator's write takes neither setuid nor setgid away, so the
// file is read back wherever it runs with more than its caller's rights,
// whether or not anything was put back.
bool putBackRunPrivileges(int fd, const RunPrivileges &before, const std::function<bool()> &holdsOurs)
{
    const bool put = putBackTaken(fd, before);
    const int error = errno;
    if (runsWithMore(fd) && !holdsOurs() && !takeOff(fd))
        return false;
    errno = error;
    return put;
}

} // namespace tovaq
