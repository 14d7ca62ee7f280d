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

// Gives the open file `fd` the owner, group and mode bits (setuid, setgid
// and sticky too) and exactly the extended attributes of `old`; false when
// it could not take them all, as when a user may not give a file away, the
// system drops a setgid bit or refuses an attribute, or the attributes of
// `old` are unknown. No one but its owner may open it until the last step,
// which gives everyone else the rights `old` gives them at once; where a
// step fails, it is still its owner's alone.
bool takeIdentity(int fd, const Identity &old);

} // namespace tovaq
