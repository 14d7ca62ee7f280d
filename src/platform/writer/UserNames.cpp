#include "platform/writer/UserNames.h"

#include <grp.h>
#include <pwd.h>

#include <cerrno>

namespace tovaq {

namespace {

// The most room an entry is given: a group of some hundred thousand members.
constexpr qsizetype MostRoom = 16 << 20;

// The name the system's lookup `find` gives the id `id`, or its number. An
// entry longer than the room given (a group of many members) is looked up
// again with twice the room.
template <class Entry, class Id>
QString nameOf(Id id, int (*find)(Id, Entry *, char *, size_t, Entry **), char *Entry::*name)
{
    Entry entry, *found = nullptr;
    for (QByteArray text(4096, Qt::Uninitialized);; text.resize(text.size() * 2)) {
        const int error = find(id, &entry, text.data(), size_t(text.size()), &found);
        if (error == 0 && found)
            return QString::fromLocal8Bit(found->*name);
        if (error != ERANGE || text.size() >= MostRoom)
            return QString::number(id);
    }
}

} // namespace

QString userName(uid_t uid) { return nameOf(uid, &::getpwuid_r, &passwd::pw_name); }

QString groupName(gid_t gid) { return nameOf(gid, &::getgrgid_r, &group::gr_name); }

} // namespace tovaq
