#pragma once

#include <QLatin1String>
#include <QString>

// The names of the program's hidden files beside a user's file, in the one
// shape each has, so that a sweep of a folder takes only what the program
// made there:
//   ".~tovaq.<token>" or ".~tovaq.<token>.<ext>"  a file being written, or
//                                                one a killed run left;
//   ".~tovaq.kept.<token>.<name>"                the old bytes of the file
//                                                <name> while it is written
//                                                in place.
// A token is ten small letters and digits, as is an extension.
namespace tovaq {

// How every hidden file of the program's begins.
inline constexpr QLatin1String StagingPrefix(".~tovaq.");

// A new random token.
QString randomToken();

// Whether `name` has the shape of a staging file.
bool isStagingFileName(const QString &name);
// Whether `name` has the shape of a kept copy of old bytes.
bool isKeptFileName(const QString &name);
// Whether `name` has either shape: a file of the program's own, never one of
// the user's, and no save may take such a name.
bool isStagingName(const QString &name);

// The name under which the old bytes of the file `name` are kept while it
// is written in place.
QString keptFileName(const QString &name, const QString &token);
// The name of the file a kept copy's name stands for.
QString keptFor(const QString &keptName);

// The n-th name the old bytes of the file `name` may take where the user
// sees them: the name with a mark before its extension, so the copy opens as
// the file did ("report（原来的内容）.xlsx", then "report（原来的内容 2）.xlsx").
// A hidden file's copy drops the leading dots, so it is not hidden too.
QString visibleCopyName(const QString &name, int n);

} // namespace tovaq
