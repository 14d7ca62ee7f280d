#pragma once

#include <QMap>

#include <sys/types.h>

#include <optional>

// Who may do what with a file, as the entries of its POSIX ACL, read and
// written through libacl, or as the three entries its mode stands for where
// it has no ACL: the permission bits (4 read, 2 write, 1 execute) of its
// owner, its group, each named user and group, and others, and the mask
// that bounds every entry of the group's class where there is one.
namespace tovaq {

// The name of the extended attribute that holds a file's ACL.
inline constexpr char AclAttribute[] = "system.posix_acl_access";

struct AccessEntries {
    int owner = 0, group = 0, other = 0;
    std::optional<int> mask;
    QMap<uid_t, int> users;
    QMap<gid_t, int> groups;

    bool operator==(const AccessEntries &) const = default;

    // What an entry of the group's class (the group's own, a named one)
    // that holds `bits` gives through the mask.
    int masked(int bits) const { return mask ? bits & *mask : bits; }
    // Whether they need an ACL: a mode cannot say a mask or a named entry.
    bool needAcl() const { return mask || !users.isEmpty() || !groups.isEmpty(); }
    // The permission bits of the mode that goes with them: the mask's in the
    // group's place where there is one, as the system shows an ACL.
    mode_t modeBits() const;
    // The same rights with the mask taken into each entry it bounds, and no
    // mask left (a new ACL made of them has its mask worked out anew).
    AccessEntries folded() const;
    // The same rights with a mask where they need an ACL and have none: what
    // the group's entry and the named ones give together, as the system's
    // tools work it out.
    AccessEntries withMask() const;
};

// The entries the mode `mode` stands for.
AccessEntries entriesOfMode(mode_t mode);
// The entries of the ACL of the file `path` (a place's name in the system's
// list of open files reaches that very file); nothing (errno set) when it
// could not be read.
std::optional<AccessEntries> entriesOfFile(const char *path);
// The entries of the ACL of the open file `fd`, or those its mode `mode`
// stands for where its ACL could not be read (a file system without ACLs).
AccessEntries entriesOfOpenFile(int fd, mode_t mode);

// Gives the open file `fd` the entries `entries`, with the setuid, setgid
// and sticky bits of `special`: an ACL where they need one (its mask worked
// out where they have named entries and none), else the mode alone, any ACL
// it had gone. False (errno set) when the system refused them, as a file
// system without ACLs refuses one.
bool setEntries(int fd, const AccessEntries &entries, mode_t special);

} // namespace tovaq
