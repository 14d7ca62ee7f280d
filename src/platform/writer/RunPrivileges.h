#pragma once

#include <QByteArray>

#include <sys/stat.h>

#include <optional>

// What running a program file gives beyond its caller's own rights: setuid,
// setgid and the program's capabilities. The system takes them away from a
// file that is written (setuid and setgid where the writer is no
// administrator, capabilities whoever writes it), so that no one who may
// write a program runs their own bytes with them; a file replaced by a
// rename gets them as rights of its own, and a file written in place gets
// them back here, where that gives no one more.
namespace tovaq {

// The name of the attribute that holds a program file's capabilities.
inline constexpr char CapabilityAttribute[] = "security.capability";

// A file's privileges as they stood right before a write, with what a
// change of rights made meanwhile would change: its owner, group and mode.
struct RunPrivileges {
    struct stat file {};
    std::optional<QByteArray> capabilities;
};

// The privileges of the open file `fd`, looked at right before it is
// written; none where it could not be looked at, and no capabilities where
// they could not be read.
RunPrivileges runPrivilegesOf(int fd);

// Puts back on the open file `fd`, once written, the setuid, setgid and
// capabilities the write took away of `before`, where its writer is the
// file's owner and no one else may write it: anyone else who may have
// written it meanwhile would run their bytes with them. Of those the owner
// may not give (setgid of a group it is not one of, capabilities where it is
// no administrator) the system leaves off what it took. Nothing is put back
// where the owner, group or other bits changed since the look (another
// program changed the rights), nor capabilities where the file has some.
// False (errno set) when the file could not be looked at or a step failed
// for another reason than the writer's rights.
bool putBackRunPrivileges(int fd, const RunPrivileges &before);

} // namespace tovaq
