#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include <QDir>

// What the runs need of the file system: whole text files in the code page,
// whether a file is there, and the files of a folder. Every path may be a
// Windows path or mix "\" and "/"; it goes through the drive mapping.
namespace tovaq {

// The whole file as one text, line breaks included (a lone LF read as CR LF);
// an empty file gives the empty text, a missing or unreadable one nothing.
std::optional<QString> readWholeFile(const QString &path);

// True when a file (not a folder) is there.
bool fileExists(const QString &path);

// The names (with extension, without folder) of the files of a folder, each
// once, in name order so a walk goes the same way on every machine; a missing
// folder has none.
QStringList folderFiles(const QString &folder);

// The names of the files of a folder that a walk takes, hidden ones
// included, in the order `sort` asks; the program's own staging files (a
// save in progress, or one a killed run left) are never among them.
QStringList walkedFiles(const QDir &dir, QDir::SortFlags sort);

} // namespace tovaq
