#pragma once

#include <QString>

#include <sys/types.h>

// The old bytes of a file written in place, kept beside it until its new
// bytes are in. They are staged like any new file; once all of them are in
// (and synced), the staging file is renamed to ".~tovaq.kept.<inode>.<name>",
// which names the file it belongs to, in the same folder; only then is the
// file itself cut and written. The writer holds the backup's lock until it
// removes it. A backup that no one holds is left by a write that was killed
// part way, and its file may be cut short: the sweep of stale staging files
// puts its bytes back into that file, in place so the file keeps its names,
// and then removes it; so does the next write in place of that file, before
// it keeps the old bytes of its own (they would be the cut-short ones). A
// file whose name is too long to leave room for the backup's name is not
// written in place (the save fails, naming the reason).
namespace tovaq {

// Where the old bytes of `target` (a real path), whose inode is `inode`, are
// kept while it is written in place.
QString keptBackupPath(const QString &target, ino_t inode);
// The names of the kept backups of the file of inode `inode`, under any of
// its names in a folder, as a wildcard.
QString keptBackupPattern(ino_t inode);

// Puts the bytes of `backup` back into `target`, both open, and syncs them;
// false (errno set) when a step failed.
bool putBackBytes(int backup, int target);

// For the sweep: the staging file `path`, open as `fd` and locked, was left
// by a run that was killed. When it is a kept backup, its bytes go back into
// its file, unless that file was replaced or removed since (then the backup
// belongs to no file). `held`, when given, is that file, open and locked by
// a caller about to write it in place. False (errno set where known) when
// the backup must stay: its file is there but could not be written (another
// program writes it, a failed write). True when the staging file may go.
bool putBackIfKept(int fd, const QString &path, int held = -1);

} // namespace tovaq
