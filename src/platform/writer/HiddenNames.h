#pragma once

#include <QByteArray>
#include <QLatin1String>
#include <QString>

// The names of the program's hidden files beside a user's file, in the few
// shapes they have, so that a sweep of a folder takes only what the program
// made there:
//   ".~tovaq.<token>" or ".~tovaq.<token>.<ext>"  a file being written, or
//                                                one a killed run left;
//   ".~tovaq.kept.<token>.<name>"                the old bytes of the file
//                                                <name> while it is written
//                                                in place;
//   ".~tovaq.kept.<token>-<mark>.<short>"        the same for a name too long
//                                                for that: <short> is the
//                                                name cut to fit, <mark> a
//                                                digest of the whole name.
// A token is ten small letters and digits, as are a mark and an extension.
// Names are the bytes the file system holds, in whatever encoding they came.
namespace tovaq {

// How every hidden file of the program's begins.
inline constexpr QLatin1String StagingPrefix(".~tovaq.");

// A new random token, which no one can foresee.
QByteArray randomToken();
// A new name of a staging file, with a new token, and `extension` after a
// dot when one is given.
QByteArray newStagingName(const QByteArray &extension = QByteArray());

// The longest name, in bytes, that the file system of the open folder
// `folder` takes.
qsizetype longestName(int folder);

// Whether `name` has the shape of a staging file.
bool isStagingFileName(const QByteArray &name);
// Whether `name` has the shape of a kept copy of old bytes.
bool isKeptFileName(const QByteArray &name);
// Whether `name` has any of the shapes: a file of the program's own, never
// one of the user's, and no save may take such a name.
bool isStagingName(const QByteArray &name);
// The same of a name as text.
bool isStagingName(const QString &name);

// A name, with a new token, under which the old bytes of the file `name`
// are kept while it is written in place, at most `longest` bytes long;
// empty when no such name fits.
QByteArray keptFileName(const QByteArray &name, qsizetype longest);
// Whether the name of a kept copy of the file `name` holds a mark for it
// instead of the whole name, which would make it longer than `longest`.
bool keptUnderMark(const QByteArray &name, qsizetype longest);
// The name of the file a kept copy's name stands for: the whole name, or
// the name cut short when the copy's name holds a mark.
QByteArray keptFor(const QByteArray &keptName);
// The mark of a kept copy's name that stands for a name too long to be
// held whole, empty for one that holds the whole name.
QByteArray keptMark(const QByteArray &keptName);
// The mark that stands for the file name `name`.
QByteArray nameMark(const QByteArray &name);

// The n-th name the old bytes of the file `name` may take where the user
// sees them: the name with a mark before its extension, so the copy opens as
// the file did ("report（原来的内容）.xlsx", then "report（原来的内容 2）.xlsx"),
// cut before the mark, between whole characters, where it could be longer
// than `longest` bytes. A hidden file's copy drops the leading dots, so it
// is not hidden too. Two names with the same first copy name have all the
// same copy names.
QByteArray visibleCopyName(const QByteArray &name, int n, qsizetype longest);

} // namespace tovaq
