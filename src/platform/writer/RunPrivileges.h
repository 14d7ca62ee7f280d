#pragma once

#include <QByteArray>

#include <sys/stat.h>

#include <functional>
#include <optional>

// What running a program file gives beyond its caller's own rights: setuid,
// setgid and the program's capabilities. The system takes them away from a
// file that is written (setuid and setgid where the writer is no
// administrator, capabilities whoever writes it), so that no one who may
// write a program runs their own bytes with them; a file replaced by a
// rename gets them as rights of its own, and a file written in place gets
// them back here, on the saver's bytes alone.
namespace tovaq {

// The name of the attribute that holds a program file's capabilities.
inline constexpr char CapabilityAttribute[] = "security.capability";

// A file's privileges as they stood right before a write, with what a
// change of rights made meanwhile would change: its owner, group and mode.
struct RunPrivileges {
    struct stat file {};
    std::optional<QByteArray> capabilities;

    // Whether the file ran with more than its caller's rights.
    bool any() const;
};

// The privileges of the open file `fd`, looked at right before it is
// written; none where it could not be looked at, and no capabilities where
// they could not be read.
RunPrivileges runPrivilegesOf(int fd);

// Puts back on the open file `fd`, once written, the setuid, setgid and
// capabilities the write took away of `before`, as far as its writer may
// give them (the owner its setuid, and setgid where it is one of the file's
// group; an administrator all of them); what it may not give stays away, as
// the system took it. Nothing is put back where the owner, group or other
// bits changed since the look (another program changed the rights), nor
// capabilities where the file has some. Then, wherever the file runs with
// more than its caller's rights, `holdsOurs` tells whether it holds only
// the bytes its writer meant it to: where another program wrote it
// meanwhile (through a descriptor it opened while the rights let it, or
// into the copy of old bytes that goes back), setuid, setgid and
// capabilities are taken off, as the system takes them off a file another
// writes. No one can run the file while `fd` is open to write it, and
// another's write after this one takes them away by itself. False (errno
// set) when the file could not be looked at or a step failed for another
// reason than the writer's rights.
bool putBackRunPrivileges(int fd, const RunPrivileges &before, const std::function<bool()> &holdsOurs);

} // namespace tovaq
