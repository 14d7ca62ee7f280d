#include "platform/writer/CopyAccess.h"

#include "platform/writer/AccessEntries.h"
#include "platform/writer/FileIdentity.h"
#include "platform/writer/RunPrivileges.h"

#include <QMap>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace tovaq {

namespace {

// The bits the program's user has on a copy it could not give away: it could
// read and write the file.
constexpr int ReadWrite = 6;

// The entries of the copy, owned by `copy`'s owner and group, for the
// readers of the file of `file`'s owner and group.
AccessEntries copyEntries(AccessEntries entries, const struct stat &file, const struct stat &copy)
{
    if (copy.st_uid != file.st_uid) {
        entries.users[file.st_uid] |= entries.owner;
        entries.users.remove(copy.st_uid);
        entries.owner = ReadWrite;
    }
    if (copy.st_gid != file.st_gid) {
        // A member of the copy's group may have been one of a group of the
        // file's too, which gave it less than others: it gets the least.
        int least = entries.other & entries.group;
        for (const int bits : std::as_const(entries.groups))
            least &= bits;
        entries.groups[file.st_gid] |= entries.group;
        entries.group = entries.groups.contains(copy.st_gid) ? entries.groups.take(copy.st_gid) : least;
    }
    return entries;
}

// No one but the copy's owner may write it: it is a record of the file's
// old bytes, which no one else may change, nor give a name of their own
// (the system lets a user link only a file they may read and write).
constexpr mode_t ReadableByOthers = 0755;
constexpr int Write = 2;

AccessEntries readOnly(AccessEntries entries)
{
    entries.group &= ~Write;
    entries.other &= ~Write;
    for (int &bits : entries.users)
        bits &= ~Write;
    for (int &bits : entries.groups)
        bits &= ~Write;
    return entries;
}

bool setReadersAccess(int copy, const AccessEntries &entries)
{
    if (setEntries(copy, entries, 0))
        return true;
    if (errno != ENOTSUP && errno != ENOSYS)
        return false;
    // No ACLs here: the named entries have no place.
    return ::fchmod(copy, mode_t(entries.owner << 6 | entries.group << 3 | entries.other)) == 0;
}

} // namespace

bool giveCopyAccess(int copy, int file)
{
    struct stat st, now;
    if (::fstat(file, &st) != 0)
        return false;
    // A copy is a record of the old bytes: it runs with nothing the file
    // gave, not even for the instant before it loses the right to be written.
    struct stat unprivileged = st;
    unprivileged.st_mode &= ~mode_t(S_ISUID | S_ISGID);
    std::optional<Attributes> attributes = attributesOf(file);
    if (attributes)
        attributes->remove(CapabilityAttribute);
    if (takeIdentity(copy, Identity{unprivileged, attributes, std::nullopt}))
        return ::fchmod(copy, st.st_mode & ReadableByOthers) == 0;
    // The file's group where this user is one of it; otherwise the copy's.
    if (::fchown(copy, uid_t(-1), st.st_gid) != 0 && errno != EPERM)
        return false;
    if (::fstat(copy, &now) != 0)
        return false;
    return setReadersAccess(copy,
                            readOnly(copyEntries(entriesOfOpenFile(file, st.st_mode).folded(), st, now)));
}

} // namespace tovaq
