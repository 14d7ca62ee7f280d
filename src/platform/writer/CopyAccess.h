#pragma once

// Who may open the copy of a file's old bytes that a write in place keeps
// beside it, which the user may be shown when the write is cut short: those
// who could open the file, and no one else; and who may write it: its owner
// alone.
namespace tovaq {

// Gives the open file `copy`, which is to hold the old bytes of the open
// file `file`, the file's owner, group, mode (without setuid and setgid, and
// without the right to write for anyone but the owner) and extended
// attributes (without a program's capabilities). Where the program may not
// give a file away (it runs as a user who may write another's file), the
// copy stays the program's user's, takes the file's group where it can, and
// an ACL that lets each user and group read it as they could the file: the
// file's owner and group by entries of their own. On a file system without
// ACLs the mode bits alone say it: the group's and others' as the file had them. Where
// the copy could not take the file's group, its own group gets what others
// and every group of the file's had alike, the file's group an entry. False
// (errno set) when the copy's access could not be set.
bool giveCopyAccess(int copy, int file);

} // namespace tovaq
