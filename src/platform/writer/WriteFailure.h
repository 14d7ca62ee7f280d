#pragma once

#include <QString>

#include <sys/stat.h>

#include <optional>

// What a write that failed tells the user: the file and, where known, the
// reason in parentheses ("（文件是只读的）").
namespace tovaq {

// An error text for the user, or nothing on success.
using Failure = std::optional<QString>;

// The message for a file that could not be written.
QString writeFailure(const QString &path, int errorNumber = 0);
// The same with the reason given ("（文件是只读的）").
QString writeFailureWith(const QString &path, const QString &reason);
// The reason of a failed write or a folder that could not be made, in
// parentheses, as the error number tells it ("（磁盘空间不足）"), in the
// system's own words for one the program has no text of its own for;
// nothing for 0.
QString writeFailureReason(int errorNumber);
// The reason a file under a name of the program's own hidden shapes takes
// no bytes.
QString stagingNameReason();
// The reason a save fails whose file holds the new bytes, but whose folder
// could not be synced: they may not be there after a power cut.
QString folderNotSyncedReason();
// The reason the open folder `folder`, shown as `shown`, refused a new file:
// read-only when it lets no one write, naming the folder when it lets others
// write but not this user, otherwise as writeFailureReason gives it.
QString folderFailureReason(int errorNumber, int folder, const QString &shown);
// The reason a regular file is refused before anything is written to it,
// "（文件是只读的）", when no one may write it: as the shell refuses it, even
// where the program could write it (run as an administrator). Otherwise
// nothing.
QString readOnlyReason(const struct stat &file);
// Why a file that is there takes no bytes, as it stands: a folder; a device,
// a named pipe or a socket, which could hold the program up for ever or
// stand for something other than a file; or a file no one may write. Empty
// when it may be written.
QString refusalReason(const struct stat &file);

} // namespace tovaq
