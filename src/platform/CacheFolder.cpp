/*
 * Gives the program's subfolder of the user's generic cache location.
 */
#include "platform/CacheFolder.h"

#include <QStandardPaths>

namespace tovaq {

QString userCacheFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/tovaq");
}

} // namespace tovaq
