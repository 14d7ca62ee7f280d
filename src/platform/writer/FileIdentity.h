#pragma once

#include "platform/writer/ExtendedAttributes.h"
#include "platform/writer/OpenFile.h"

#include <QByteArray>

#include <sys/stat.h>

#include <optional>

// What makes a file the one it is, beyond its bytes: who owns it, with which
// mode and which extended attributes (its ACL among them). A save keeps it.
namespace tovaq {

// Who a file is: its owner, group and mode, and its extended attributes,
// which are unknown when they could not be read.
struct Identity {
    struct stat st;
    std::optional<Attributes> attributes;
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
// Where the open file `fd` may not take the owner or group of `changed`
// (its user may not give a file away): the rest of its rights. It keeps
// its owner, takes the group of `changed` where its user is one of it and
// otherwise keeps its own, and takes the mode, ACL and attributes of `changed`,
// but for what goes with an owner or group it does not take: the file's
// own group, to which the change gave nothing of its own, gets what the
// change gives others and each of its groups alike, and setuid and setgid
// go. False when it could not take them; it is its owner's alone then.
bool takeRightsKeepingOwner(int fd, const Identity &changed);

} // namespace tovaq
