#pragma once

#include "platform/TextFiles.h"

#include <QString>

// Where files live. Every file access goes through mapPath, so Windows paths in
// commands and data land under $TOVAQ_DRIVES and never anywhere else.
namespace tovaq {

// $TOVAQ_HOME when set, else the executable's folder.
QString programFolder();
// A file of the program folder.
QString programFile(const QString &name);
// Whether a (mapped) path names a file right in the program folder, where the
// templates live.
bool isProgramFolderFile(const QString &path);
// $TOVAQ_DRIVES, default ~/.local/share/tovaq/drives.
QString drivesFolder();
// "X:\a\b" -> <drives>/x/a/b; "\" becomes "/"; "\a\b" is on the default
// drive, c:; a native absolute path passes through; a relative path is taken
// inside the program folder. ".." never climbs out of the drive or the program
// folder. A network share ("\\server\share") maps to nothing.
QString mapPath(const QString &path);
// Why a path cannot be used (a network share), or nothing.
Failure pathRefusal(const QString &path);
// The folder of a picked path: up to and including its last "\" or "/".
QString pickedFolder(const QString &picked);
// A file name built from data: path separators, ".." and control characters
// are replaced, and so is the dot of a name that would pass for one of the
// program's staging files, so the data never chooses the folder nor hides in
// the name.
QString safeFileName(const QString &name);

} // namespace tovaq
