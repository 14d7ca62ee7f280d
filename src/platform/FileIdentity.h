#pragma once

#include <QString>

#include <sys/stat.h>

// What makes a file the one it is, beyond its bytes: where it really is,
// behind every link, and who owns it with which mode. A save keeps both.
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

// Gives the open file `fd` the owner, group and mode bits (setuid, setgid
// and sticky too) of `old`; false when it could not take them all, as when a
// user may not give a file away or the system drops a setgid bit.
bool takeIdentity(int fd, const struct stat &old);

} // namespace tovaq
