#include "platform/writer/CopyAccess.h"

#include "platform/writer/FileIdentity.h"

#include <QMap>

#include <acl/libacl.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <utility>

namespace tovaq {

namespace {

// The bits the program's user has on a copy it could not give away: it could
// read and write the file.
constexpr int ReadWrite = 6;

using Acl = std::unique_ptr<std::remove_pointer_t<acl_t>, decltype(&acl_free)>;

// An ACL's entries as permission bits (4 read, 2 write, 1 execute), the
// named ones as each grants them through the mask.
struct Entries {
    int owner = 0, group = 0, other = 0;
    QMap<uid_t, int> users;
    QMap<gid_t, int> groups;
};

int bitsOf(acl_entry_t entry)
{
    acl_permset_t set = nullptr;
    if (acl_get_permset(entry, &set) != 0)
        return 0;
    return (acl_get_perm(set, ACL_READ) == 1 ? 4 : 0) | (acl_get_perm(set, ACL_WRITE) == 1 ? 2 : 0) |
           (acl_get_perm(set, ACL_EXECUTE) == 1 ? 1 : 0);
}

template <class Id> Id qualifierOf(acl_entry_t entry)
{
    void *id = acl_get_qualifier(entry);
    const Id value = id ? *static_cast<Id *>(id) : Id(-1);
    acl_free(id);
    return value;
}

// The file's ACL, or the one its mode stands for.
Acl fileAcl(int file, mode_t mode)
{
    Acl acl(acl_get_fd(file), &acl_free);
    if (!acl)
        acl.reset(acl_from_mode(mode));
    return acl;
}

Entries entriesOf(acl_t acl)
{
    Entries entries;
    int mask = 7;
    acl_entry_t entry = nullptr;
    for (int at = ACL_FIRST_ENTRY; acl_get_entry(acl, at, &entry) == 1; at = ACL_NEXT_ENTRY) {
        acl_tag_t tag = ACL_UNDEFINED_TAG;
        acl_get_tag_type(entry, &tag);
        const int bits = bitsOf(entry);
        switch (tag) {
        case ACL_USER_OBJ: entries.owner = bits; break;
        case ACL_GROUP_OBJ: entries.group = bits; break;
        case ACL_OTHER: entries.other = bits; break;
        case ACL_MASK: mask = bits; break;
        case ACL_USER: entries.users[qualifierOf<uid_t>(entry)] |= bits; break;
        case ACL_GROUP: entries.groups[qualifierOf<gid_t>(entry)] |= bits; break;
        default: break;
        }
    }
    entries.group &= mask;
    for (int &bits : entries.users)
        bits &= mask;
    for (int &bits : entries.groups)
        bits &= mask;
    return entries;
}

// The entries of the copy, owned by `copy`'s owner and group, for the
// readers of the file of `file`'s owner and group.
Entries copyEntries(Entries entries, const struct stat &file, const struct stat &copy)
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

Entries readOnly(Entries entries)
{
    entries.group &= ~Write;
    entries.other &= ~Write;
    for (int &bits : entries.users)
        bits &= ~Write;
    for (int &bits : entries.groups)
        bits &= ~Write;
    return entries;
}

bool addEntry(acl_t *acl, acl_tag_t tag, int bits, const void *id = nullptr)
{
    acl_entry_t entry = nullptr;
    acl_permset_t set = nullptr;
    if (acl_create_entry(acl, &entry) != 0 || acl_set_tag_type(entry, tag) != 0 ||
        (id && acl_set_qualifier(entry, id) != 0) || acl_get_permset(entry, &set) != 0 ||
        acl_clear_perms(set) != 0)
        return false;
    for (const acl_perm_t perm : {ACL_READ, ACL_WRITE, ACL_EXECUTE})
        if ((bits & perm) && acl_add_perm(set, perm) != 0)
            return false;
    return acl_set_permset(entry, set) == 0;
}

Acl aclOf(const Entries &entries)
{
    acl_t acl = acl_init(int(4 + entries.users.size() + entries.groups.size()));
    bool made = acl && addEntry(&acl, ACL_USER_OBJ, entries.owner) &&
                addEntry(&acl, ACL_GROUP_OBJ, entries.group) && addEntry(&acl, ACL_OTHER, entries.other);
    for (auto it = entries.users.cbegin(); made && it != entries.users.cend(); ++it)
        made = addEntry(&acl, ACL_USER, it.value(), &it.key());
    for (auto it = entries.groups.cbegin(); made && it != entries.groups.cend(); ++it)
        made = addEntry(&acl, ACL_GROUP, it.value(), &it.key());
    made = made && acl_calc_mask(&acl) == 0;
    if (!made && acl) {
        acl_free(acl);
        acl = nullptr;
    }
    return Acl(acl, &acl_free);
}

bool setReadersAccess(int copy, const Entries &entries)
{
    const Acl acl = aclOf(entries);
    if (acl && acl_set_fd(copy, acl.get()) == 0)
        return true;
    if (acl && errno != ENOTSUP && errno != ENOSYS)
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
    if (takeIdentity(copy, Identity{st, attributesOf(file)}))
        return ::fchmod(copy, st.st_mode & ReadableByOthers) == 0;
    // The file's group where this user is one of it; otherwise the copy's.
    if (::fchown(copy, uid_t(-1), st.st_gid) != 0 && errno != EPERM)
        return false;
    if (::fstat(copy, &now) != 0)
        return false;
    const Acl acl = fileAcl(file, st.st_mode);
    if (!acl)
        return false;
    return setReadersAccess(copy, readOnly(copyEntries(entriesOf(acl.get()), st, now)));
}

} // namespace tovaq
