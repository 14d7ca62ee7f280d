#include "platform/writer/UserNames.h"

#include <pwd.h>

namespace tovaq {

QString userName(uid_t uid)
{
    struct passwd entry, *found = nullptr;
    char text[1024];
    if (::getpwuid_r(uid, &entry, text, sizeof text, &found) == 0 && found)
        return QString::fromLocal8Bit(found->pw_name);
    return QString::number(uid);
}

} // namespace tovaq
