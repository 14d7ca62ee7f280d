#pragma once

#include <QString>

// Where files live. Every file access goes through mapPath, so Windows paths in
// commands and data land under $TOVAQ_DRIVES and never anywhere else.
namespace tovaq {

// $TOVAQ_HOME when set, else the executable's folder.
QString programFolder();
// A file of the program folder.
QString programFile(const QString &name);
// $TOVAQ_DRIVES, default ~/.local/share/tovaq/drives.
QString drivesFolder();
// "X:\a\b" -> <drives>/x/a/b; "\" becomes "/"; a native absolute path passes
// through; a relative path is taken inside the program folder.
QString mapPath(const QString &path);
// A file name built from data: path separators and ".." are replaced, so the
// data never chooses the folder.
QString safeFileName(const QString &name);

} // namespace tovaq
