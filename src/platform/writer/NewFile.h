#pragma once

#include "platform/writer/FolderWalk.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

// A file written under a name that no file has yet, never over another: the
// bytes are staged in the folder and synced, then given the name by a step
// that fails when the name is taken, and the next name is tried. Programs
// writing under one name at once each get a name of their own.
namespace tovaq {

struct NewFile {
    QString path;        // the name taken, with its folder, as text; empty when the write failed
    int errorNumber = 0; // of the step that failed, 0 when none is known
    int number = 0;      // n of the name taken, or of the one a failed try was at
    QByteArray name;     // the name taken, as the file system holds it
    QString reason;      // why the write failed, in parentheses
};

// The n-th name to try, as the file system holds it.
using NameAt = std::function<QByteArray(int n)>;

// Writes `bytes` into `folder` under the first of nameAt(1), nameAt(2), ...
// that is free; where it could not, the reason says why.
NewFile writeNewFile(const QString &folder, QByteArrayView bytes, const std::function<QString(int)> &nameAt);

// Gives the file `from` of the open folder `folder` the name `target` there,
// in one step, unless a file has it (EEXIST); only where the file system
// offers no rename that never replaces, by a link and the removal of
// `from`. False (errno set) when it did not.
bool takeName(const Folder &folder, const QByteArray &from, const QByteArray &target);

// Moves the file `from` of the open folder `folder` to the first of
// nameAt(first), nameAt(first + 1), ... that no file has there: in one
// step, by a rename that never replaces; only where the file system offers
// no such rename, by a link and the removal of `from`. Either `from` or the
// new name is left, never both.
NewFile moveFreely(const Folder &folder, const QByteArray &from, const NameAt &nameAt, int first = 1);

// Gives the open file `fd`, which has no name, the name `name` of the open
// folder `folder`, unless a file has it (EEXIST). False (errno set) when it
// did not.
bool linkName(int fd, const Folder &folder, const QByteArray &name);

// Gives the open file `fd`, which has no name, the first of nameAt(first),
// nameAt(first + 1), ... that no file of the open folder `folder` has.
NewFile linkFreely(int fd, const Folder &folder, const NameAt &nameAt, int first = 1);

} // namespace tovaq
