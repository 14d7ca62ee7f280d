#pragma once

#include "platform/ExtendedAttributes.h"

#include <QString>

#include <sys/stat.h>

#include <optional>

// What makes a file the one it is, beyond its bytes: where it really is,
// behind every link, and who owns it with which mode and which extended
// attributes (its ACL among them). A save keeps both.
namespace tovaq {

// The file a path names, every link on the way resolved by the system: the
// folders as realpath gives them, then each link of the name, relative to
// the real folder it stands in. A link that points nowhere gives where it
// points. `error` (ENOENT, ELOOP, EACCES, ...) when the folder it ends in is
// missing or the links go round.
struct RealFile {
    QString path;
    int error = 0;
};
RealFile realFile(const QString &path);

// Who a file is: its owner, group and mode, and its extended attributes,
// which are unknown when they could not be read.
struct Identity {
    struct stat st;
    std::optional<Attributes> attributes;
};

// Whether two looks at a file saw one file with the same names count,
// owner, group, mode and attributes.
bool sameIdentity(const Identity &a, const Identity &b);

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

} // namespace tovaq
