#pragma once

#include <QString>

#include <sys/types.h>

namespace tovaq {

// The user `uid` as messages name them: by name where the system knows one,
// otherwise by number.
QString userName(uid_t uid);
// The group `gid` the same way.
QString groupName(gid_t gid);

} // namespace tovaq
