#pragma once

#include "platform/writer/AccessEntries.h"
#include "platform/writer/ExtendedAttributes.h"
#include "platform/writer/OpenFile.h"

#include <QByteArray>

#include <sys/stat.h>

#include <optional>

// What makes a file the one it is, beyond its bytes: who owns it, with which
// mode and which extended attributes (its ACL among them). A save keeps it.
namespace tovaq {

// Who a file is: its owner, group and mode, and its extended attributes,
// which are unknown when they could not be read; and who may do what with
// it, as its ACL's entries or its mode say, known with its attributes.
struct Identity {
    struct stat st;
    std::optional<Attributes> attributes;
    std::optional<AccessEntries> access;
};

// A file's rights, as worked out from who it is: its owner and group, its
// setuid, setgid and sticky bits, the entries of its ACL or of its mode,
// and its other extended attributes.
struct Rights {
    uid_t owner = 0;
    gid_t group = 0;
    mode_t special = 0;
    AccessEntries access;
    Attributes rest;

    bool operator==(const Rights &) const = default;
};

// The file `name` of the open folder `folder`, itself and not through a
// link, held as a mere place, which opens no device and waits on no pipe:
// who it is can be read again through it, whatever becomes of its name.
// Closed (errno set) when there is no such name.
Descriptor placeAt(int folder, const QByteArray &name);
// Who the file held as the place `place`, or open as `place`, is, its
// attributes read only when it is a regular file; nothing (errno set) when
// it could not be looked at.
std::optional<Identity> identityOf(int place);
// Who the file `name` of the open folder `folder` is, itself and not through
// a link; nothing (errno set) when there is no such name.
std::optional<Identity> identityAt(int folder, const QByteArray &name);
// Whether two files give the same rights: the same owner, group, mode and
// extended attributes (its ACL among them).
bool sameRights(const Identity &a, const Identity &b);
// The rights of the file `identity`; nothing where its attributes are
// unknown.
std::optional<Rights> rightsOf(const Identity &identity);
// Whether only the owner of the file `identity` may open it (and the
// administrator): its mode gives no one else a right, nor, through the
// mask, any entry of its ACL.
bool onlyOwnerOpens(const Identity &identity);

// Gives the open file `fd`, its maker's alone, the owner and group and every
// extended attribute of `old` but its ACL; it stays its owner's alone (mode
// 0600, any ACL it had gone). False when it could not take them all, as
// when a user may not give a file away or the system refuses an attribute,
// or the attributes of `old` are unknown; it is still its owner's alone.
bool takeOwnership(int fd, const Identity &old);
// Then gives everyone else the rights `old` gives them, at once: its ACL, or
// its mode; with setuid, setgid and sticky. False when `fd` does not then
// have the owner, group, mode and attributes of `old` (the system dropped a
// setgid bit, say).
bool giveRights(int fd, const Identity &old);
// Both.
bool takeIdentity(int fd, const Identity &old);
// How far a file took the rights worked out for it: all of them; not the
// owner or group, which its user may not give it (it is its owner's alone
// then); or not all of them otherwise.
enum class RightsTaken { All, NotGiven, NotAll };
// Gives the open file `fd` the rights `wanted`, worked out rather than
// another file's: its owner's alone until it has the owner, group and
// attributes, then everyone else's rights at once. Where another program
// gave it another owner or group meanwhile, it is its owner's alone after
// all, where its user may still make it so.
RightsTaken takeRights(int fd, const Rights &wanted);
// Makes the open file `fd` its owner's alone (mode 0600), then gives it the
// group `group` where its user may, and leaves it its owner's alone. False
// when it could not be made its owner's alone.
bool ownersAloneOfGroup(int fd, gid_t group);
// Where the open file `fd` may not take the owner or group of `changed`
// (its user may not give a file away): the rest of its rights, as
// keptRights (ChangedRights.h) works them out for the owner it keeps and
// the group it keeps or takes. It keeps its owner, and takes the group of
// `changed` where its user is one of it. False when it could not take
// them; it is then its owner's alone where its user could still make it so.
bool takeRightsKeepingOwner(int fd, const Rights &changed);

} // namespace tovaq
