/*
 * Reads, tests and lists files through the drive mapping; folder listings leave out the program's
 * staging files.
 */
#include "platform/FileSystem.h"

#include "platform/Paths.h"
#include "platform/TextFiles.h"
#include "platform/writer/HiddenNames.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace tovaq {

std::optional<QString> readWholeFile(const QString &path)
{
    TextRead read = readTextFile(mapPath(path));
    if (!read.ok())
        return std::nullopt;
    return std::move(read.text);
}

bool fileExists(const QString &path) { return QFileInfo(mapPath(path)).isFile(); }

QStringList folderFiles(const QString &folder)
{
    // Unsorted here: the plain sort below gives every machine one order.
    QStringList names = walkedFiles(QDir(mapPath(folder)), QDir::NoSort);
    // Plain UTF-16 order, independent of the locale.
    std::sort(names.begin(), names.end());
    return names;
}

QStringList walkedFiles(const QDir &dir, QDir::SortFlags sort)
{
    QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, sort);
    // Staging files of saves in progress or of killed runs are never walked.
    names.removeIf([](const QString &name) { return isStagingName(name); });
    return names;
}

} // namespace tovaq
