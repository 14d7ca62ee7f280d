/*
 * Reads, tests and lists files by paths first passed through mapPath.
 */
#include "office/FileSystem.h"

#include "platform/Paths.h"
#include "platform/TextFiles.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace tovaq {

// Empty whenever readTextFile reports failure, not only when the file is missing.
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
    // Hidden and system files are listed too; NoSort then std::sort keeps the order fixed.
    QStringList names = QDir(mapPath(folder)).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
    // Plain UTF-16 order, independent of the locale.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace tovaq
