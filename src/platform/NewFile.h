#pragma once

#include <QByteArrayView>
#include <QString>

#include <functional>

// A file written under a name that no file has yet, never over another: the
// bytes are staged in the folder and synced, then moved to the name by a
// rename that fails when the name is taken, and the next name is tried.
// Programs writing under one name at once each get a name of their own.
namespace tovaq {

struct NewFile {
    QString path;        // the name taken; empty when the write failed
    int errorNumber = 0; // of the step that failed, 0 when none is known
    int number = 0;      // n of the name taken
};

// Writes `bytes` into `folder` under the first of nameAt(1), nameAt(2), ...
// that is free.
NewFile writeNewFile(const QString &folder, QByteArrayView bytes, const std::function<QString(int)> &nameAt);

// Gives the file `from` the name `target` in its folder, in one step, unless
// a file has it (EEXIST); only where the file system offers no rename that
// never replaces, by a link and the removal of `from`. False (errno set)
// when it did not.
bool takeName(const QString &from, const QString &target);

// Moves the file `from` to the first of pathAt(first), pathAt(first + 1),
// ... that no file has, in the same folder: in one step, by a rename that
// never replaces; only where the file system offers no such rename, by a
// link and the removal of `from`. Either `from` or the new name is left,
// never both.
NewFile moveFreely(const QString &from, const std::function<QString(int)> &pathAt, int first = 1);

} // namespace tovaq
