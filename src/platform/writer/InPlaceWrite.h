#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// A file that is written in place rather than replaced (it has other names,
// or a staging file cannot be given its owner or its attributes), so it
// keeps its inode, its names, its owner and its attributes.
//
// Its old bytes are copied from the file itself, opened and locked, into a
// staging file beside it, its maker's alone; once all of them are in (and
// synced), it is given the rights of those who could open the file (see
// CopyAccess.h) and a kept copy's name (see HiddenNames.h) with a token of
// its own, and only then is the file cut and written. A name too long to be held whole in the
// copy's name is written in place all the same.
// The writer holds the copy's lock until it removes it: at once when the new
// bytes are in; after putting the old bytes back into the file it holds when
// the write fails part way. A copy no one holds was left by a write that was
// killed: the next save into the folder shows it (see FolderSweep.h).
namespace tovaq {

struct InPlaceResult {
    bool ok = true;
    int errorNumber = 0; // of the step that failed, 0 when none is known
    QString reason;      // in parentheses, and where the old bytes are when not back
};

class Folder;
class StagedFile;

// Writes `bytes` over the regular file `name` of the open folder `folder`,
// its old bytes kept in `staged`, an open staging file there.
InPlaceResult writeInPlace(const Folder &folder, const QByteArray &name, QByteArrayView bytes,
                           StagedFile &staged, bool sync);

} // namespace tovaq
