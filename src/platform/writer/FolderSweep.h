#pragma once

#include "platform/writer/FolderWalk.h"
#include "platform/writer/OpenFile.h"

#include <QString>

// What a killed run leaves in a folder, taken care of by the next save into
// it, whichever user or machine it runs for:
// - a staging file no run holds is removed, under its lock, so a run that
//   has just made a file of that name never loses it; only its name goes
//   where the file has another;
// - the old bytes a killed write in place kept are given a name the user
//   sees beside the file ("report（原来的内容）.xlsx"), and the user is told
//   once, naming both files. Nothing guesses which file they belong in now.
//   Where the copy may not be renamed (a folder where only a file's owner
//   may rename it), the user is told where it is, once a run, and it stays.
// Only names of the program's own shapes are touched, and only regular files
// that no run holds: a link, a device, a named pipe or a folder under such a
// name is left alone, never opened nor waited on, and so is a kept copy's
// name of a file with other names. A name is opened only once it is known to
// be a regular file; where that cannot be known first (no /proc), the sweep
// leaves it for a run that can. Names are the bytes the folder holds. A name given to a copy that turns out to
// be a second name of a live file (put in the copy's place meanwhile) goes
// out of sight again. What a run remembers of the copies it told of is only
// what a folder still holds.
namespace tovaq {

// Sweeps `folder` when another run may have left something there since
// this run last looked: the first save there, a save after anything but this
// run changed the folder, and any save once two seconds have passed; but
// after a look that took long (a big folder), never again before twenty
// times as long, so a big folder costs a batch of saves little. False when a look was due but put
// off: the changes seen are still to be looked at.
bool sweepFolderIfChanged(const Folder &folder);
// Tells the sweep that this run has just changed `folder` itself (a save
// renamed or removed its files), which gives it nothing new to look at;
// only for a save whose sweepFolderIfChanged left nothing still to look at,
// so a look put off is never forgotten.
void noteOwnChanges(const Folder &folder);
// Sweeps the open folder `folder` now.
void sweepFolder(const Folder &folder);
// Sweeps the folder `folder` now, walked to as a save walks.
void sweepFolder(const QString &folder);

// How many names a file a run left may have: a kept copy has one, so one of
// its shape with more is a live file's second name; a staging file has a
// second for a moment where it is moved by a link and an unlink, and keeps
// it when the run is killed then.
enum class LeftOverNames { One, Any };

// The file `name` of the open folder `folder`, with a hidden name of the
// program's, opened and locked when a run that was killed left it there: a
// regular file with as many names as `names` allows, that no run holds,
// taken without waiting. Closed when it is not (a link, a device, a named
// pipe, a folder, a file a running program holds, or a file system without
// locks).
Descriptor claimLeftOver(const Folder &folder, const QByteArray &name, LeftOverNames names);

// Gives the copy `kept` in the open folder `folder` of the file named
// `forName` the first visible name free beside it, in one step; that name's
// path as text, or empty (errno set) when it could not be renamed.
QString revealCopy(const Folder &folder, const QByteArray &kept, const QByteArray &forName);

} // namespace tovaq
