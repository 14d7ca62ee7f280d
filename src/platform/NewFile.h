#pragma once

#include <QByteArrayView>
#include <QString>

#include <functional>

// A file written under a name that no file has yet, never over another: the
// bytes are staged in the folder and synced, then linked to the name, which
// fails when the name is taken, and the next name is tried. Programs writing
// under one name at once each get a name of their own.
namespace tovaq {

struct NewFile {
    QString path;        // the name taken; empty when the write failed
    int errorNumber = 0; // of the step that failed, 0 when none is known
};

// Writes `bytes` into `folder` under the first of nameAt(1), nameAt(2), ...
// that is free.
NewFile writeNewFile(const QString &folder, QByteArrayView bytes, const std::function<QString(int)> &nameAt);

// Gives the file `from` the first of pathAt(1), pathAt(2), ... that no file
// has, in the same folder. Where the file system offers hard links `from`
// stays a name of the file too, for the caller to remove; otherwise the
// file is moved there.
NewFile nameFreely(const QString &from, const std::function<QString(int)> &pathAt);

} // namespace tovaq
