#pragma once

#include <QByteArrayView>
#include <QString>

// A file that is written in place rather than replaced (it has other names,
// or a staging file cannot be given its owner), so it keeps its inode, its
// names and its owner.
//
// Its old bytes are copied from the file itself, opened and locked, into a
// staging file beside it; once all of them are in (and synced), that file is
// named ".~tovaq.kept.<token>.<name>", and only then is the file cut and
// written. The writer holds the copy's lock until it removes it: at once
// when the new bytes are in; after putting the old bytes back into the file
// it holds when the write fails part way.
//
// A copy no one holds was left by a write that was killed, and its file may
// be cut short. Nothing guesses which file that is now: the copy is given a
// name the user can see and open beside it, the old name with a mark before
// its extension ("report（原来的内容）.xlsx"), and the save that finds it says
// so once, naming both files. Every save into a folder looks for such copies
// the first time it writes there in a run, and every write in place at once.
namespace tovaq {

struct InPlaceResult {
    bool ok = true;
    int errorNumber = 0; // of the step that failed, 0 when none is known
    QString reason;      // in parentheses, and where the old bytes are when not back
};

class StagedFile;

// Writes `bytes` over the regular file `target` (a real path), its old
// bytes kept in `staged`, an open staging file in its folder.
InPlaceResult writeInPlace(const QString &target, QByteArrayView bytes, StagedFile &staged, bool sync);

// Gives the old bytes that killed writes in place left in `folder` the
// names the user sees, and tells the user of each; the first time a run asks
// for a folder.
void revealKilledWritesOnce(const QString &folder);

} // namespace tovaq
