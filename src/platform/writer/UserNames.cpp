#include "platform/writer/UserNames.h"

#include <grp.h>
#include <pwd.h>

namespace tovaq {

namespace {

// The name the system's lookup `find` gives the id `id`, or its number.
template <class Entry, class Id>
QString nameOf(Id id, int (*find)(Id, Entry *, char *, size_t, Entry **), char *Entry::*name)
{
    Entry entry, *found = nullptr;
    char text[4096];
    if (find(id, &entry, text, sizeof text, &found) == 0 && found)
        return QString::fromLocal8Bit(found->*name);
    return QString::number(id);
}

} // namespace

QString userName(uid_t uid) { return nameOf(uid, &::getpwuid_r, &passwd::pw_name); }

QString groupName(gid_t gid) { return nameOf(gid, &::getgrgid_r, &group::gr_name); }

} // namespace tovaq
