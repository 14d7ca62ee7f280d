/*
 * Moves between libacl ACL objects, AccessEntries and mode bits. entriesOf walks an ACL into the
 * entry fields, and aclOf builds an ACL back from entries that have a mask. setEntries either
 * writes that ACL or removes the ACL attribute, then sets the mode. The Acl handle frees each ACL
 * through acl_free when it goes out of scope.
 */
#include "platform/writer/AccessEntries.h"

#include <acl/libacl.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <cerrno>
#include <memory>
#include <type_traits>
#include <utility>

namespace tovaq {

namespace {

using Acl = std::unique_ptr<std::remove_pointer_t<acl_t>, decltype(&acl_free)>;

int bitsOf(acl_entry_t entry)
{
    acl_permset_t set = nullptr;
    if (acl_get_permset(entry, &set) != 0)
        return 0;
    // acl_get_perm gives 1 for a set permission, 0 for an unset one and -1 on error, so only 1
    // adds a bit.
    return (acl_get_perm(set, ACL_READ) == 1 ? 4 : 0) | (acl_get_perm(set, ACL_WRITE) == 1 ? 2 : 0) |
           (acl_get_perm(set, ACL_EXECUTE) == 1 ? 1 : 0);
}

template <class Id> Id qualifierOf(acl_entry_t entry)
{
    void *id = acl_get_qualifier(entry);
    // An entry with no qualifier maps to Id(-1).
    const Id value = id ? *static_cast<Id *>(id) : Id(-1);
    acl_free(id);
    return value;
}

AccessEntries entriesOf(acl_t acl)
{
    AccessEntries entries;
    acl_entry_t entry = nullptr;
    // acl_get_entry gives 1 while it yields an entry, and 0 or -1 at the end or on error, so
    // either one stops the walk.
    for (int at = ACL_FIRST_ENTRY; acl_get_entry(acl, at, &entry) == 1; at = ACL_NEXT_ENTRY) {
        acl_tag_t tag = ACL_UNDEFINED_TAG;
        acl_get_tag_type(entry, &tag);
        const int bits = bitsOf(entry);
        switch (tag) {
        case ACL_USER_OBJ: entries.owner = bits; break;
        case ACL_GROUP_OBJ: entries.group = bits; break;
        case ACL_OTHER: entries.other = bits; break;
        case ACL_MASK: entries.mask = bits; break;
        // A qualifier that appears twice merges its bits with |=.
        case ACL_USER: entries.users[qualifierOf<uid_t>(entry)] |= bits; break;
        case ACL_GROUP: entries.groups[qualifierOf<gid_t>(entry)] |= bits; break;
        default: break;
        }
    }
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
    // With the Linux values of ACL_READ, ACL_WRITE and ACL_EXECUTE (4, 2, 1), the bits of `bits`
    // test each permission directly.
    for (const acl_perm_t perm : {ACL_READ, ACL_WRITE, ACL_EXECUTE})
        if ((bits & perm) && acl_add_perm(set, perm) != 0)
            return false;
    return acl_set_permset(entry, set) == 0;
}

// The ACL of `entries`, which have a mask.
Acl aclOf(const AccessEntries &entries)
{
    // The room counts owner, group, other and mask plus the named entries; acl_create_entry may
    // still move the ACL as it grows, so its address is passed.
    acl_t acl = acl_init(int(4 + entries.users.size() + entries.groups.size()));
    bool made = acl && addEntry(&acl, ACL_USER_OBJ, entries.owner) &&
                addEntry(&acl, ACL_GROUP_OBJ, entries.group) && addEntry(&acl, ACL_OTHER, entries.other);
    for (auto it = entries.users.cbegin(); made && it != entries.users.cend(); ++it)
        made = addEntry(&acl, ACL_USER, it.value(), &it.key());
    for (auto it = entries.groups.cbegin(); made && it != entries.groups.cend(); ++it)
        made = addEntry(&acl, ACL_GROUP, it.value(), &it.key());
    // Dereferencing the mask relies on the precondition that the entries have one, which
    // setEntries ensures through withMask.
    made = made && addEntry(&acl, ACL_MASK, *entries.mask);
    // A partly built ACL is freed, and the caller gets an empty handle.
    if (!made && acl) {
        acl_free(acl);
        acl = nullptr;
    }
    return Acl(acl, &acl_free);
}

} // namespace

// With owner 6, group 7, mask 5 and other 4, the mode bits are 0654: the mask takes the group's
// place.
mode_t AccessEntries::modeBits() const { return mode_t(owner << 6 | (mask ? *mask : group) << 3 | other); }

AccessEntries AccessEntries::folded() const
{
    AccessEntries plain = *this;
    // A group of 7 under a mask of 5 folds to 5.
    plain.group = masked(group);
    for (int &bits : plain.users)
        bits = masked(bits);
    for (int &bits : plain.groups)
        bits = masked(bits);
    plain.mask.reset();
    return plain;
}

AccessEntries AccessEntries::withMask() const
{
    AccessEntries full = *this;
    if (!needAcl() || mask)
        return full;
    // With a group of 4 and a named user of 2, the mask becomes 6.
    int bits = group;
    for (const int named : users)
        bits |= named;
    for (const int named : groups)
        bits |= named;
    full.mask = bits;
    return full;
}

AccessEntries entriesOfMode(mode_t mode)
{
    AccessEntries entries;
    entries.owner = int(mode >> 6) & 7;
    entries.group = int(mode >> 3) & 7;
    entries.other = int(mode) & 7;
    return entries;
}

std::optional<AccessEntries> entriesOfFile(const char *path)
{
    const Acl acl(acl_get_file(path, ACL_TYPE_ACCESS), &acl_free);
    if (!acl)
        return std::nullopt;
    return entriesOf(acl.get());
}

AccessEntries entriesOfOpenFile(int fd, mode_t mode)
{
    const Acl acl(acl_get_fd(fd), &acl_free);
    // Where acl_get_fd fails, the three entries come from the mode passed in.
    return acl ? entriesOf(acl.get()) : entriesOfMode(mode);
}

// The mode follows the ACL, so that it holds setuid, setgid and sticky; a
// change of the mode sets the ACL's entries that the mode shows to the bits
// they already have.
bool setEntries(int fd, const AccessEntries &entries, mode_t special)
{
    const AccessEntries given = entries.withMask();
    // After withMask, needAcl holds only when a mask is present, which aclOf requires.
    if (given.needAcl()) {
        const Acl acl = aclOf(given);
        if (!acl || acl_set_fd(fd, acl.get()) != 0)
            return false;
    } else if (::fremovexattr(fd, AclAttribute) != 0 && errno != ENODATA && errno != ENOTSUP) {
        return false;
    }
    // Only the setuid, setgid and sticky bits of `special` are kept; the permission bits come from
    // the entries.
    return ::fchmod(fd, (special & 07000) | given.modeBits()) == 0;
}

} // namespace tovaq
