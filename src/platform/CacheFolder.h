#pragma once

#include <QString>

namespace tovaq {

// The program's folder in the user's own cache ($XDG_CACHE_HOME, by default
// ~/.cache): what it keeps there can be made again, and no other user shares it.
QString userCacheFolder();

} // namespace tovaq
