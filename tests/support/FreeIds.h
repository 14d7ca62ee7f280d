#pragma once

#include <QString>

#include <grp.h>
#include <pwd.h>
#include <sys/types.h>

#include <cstdio>
#include <fstream>
#include <vector>

// The numbers of the other users and groups that a test run by an
// administrator gives files to and runs processes as: numbers that no
// account and no group of the machine holds, so a test never acts as one
// of its people nor gives them anything. A user of one of them has their
// own group of the same number.
namespace tovaq::test {

// How many free numbers a test may ask for.
inline constexpr int FreeIdCount = 8;

// Whether this process's user namespace maps `id` in the map `map`
// (/proc/self/uid_map or gid_map), so that setuid and chown take it; with
// no map to read, every number is taken to be.
inline bool mappedId(const char *map, id_t id)
{
    std::ifstream ranges(map);
    if (!ranges)
        return true;
    for (unsigned long inside, outside, count; ranges >> inside >> outside >> count;)
        if (id >= inside && id - inside < count)
            return true;
    return false;
}

// Whether no user and no group holds `id`, and it may be given as both.
inline bool isFreeId(id_t id)
{
    return !::getpwuid(id) && !::getgrgid(id) && mappedId("/proc/self/uid_map", id) &&
           mappedId("/proc/self/gid_map", id);
}

// FreeIdCount free numbers, looked for once a process, upward from a
// number few machines give an account yet well inside the 65536 numbers a
// container maps.
inline const std::vector<id_t> &freeIds()
{
    static const std::vector<id_t> ids = [] {
        std::vector<id_t> found;
        for (id_t id = 40000; id < 65534 && found.size() < FreeIdCount; ++id)
            if (isFreeId(id))
                found.push_back(id);
        if (found.size() < FreeIdCount)
            std::fprintf(stderr,
                         "Only %zu numbers below 65534 are held by no user or group here; the tests "
                         "that act as other users need %d.\n",
                         found.size(), FreeIdCount);
        return found;
    }();
    return ids;
}

// The free number `n` (from 0 to FreeIdCount - 1); -1, which no user
// holds, where too few were found.
inline id_t freeId(int n) { return n < int(freeIds().size()) ? freeIds()[size_t(n)] : id_t(-1); }

// The name the system gives the user `uid`, as the program names them:
// their number where it knows none, as for a free number.
inline QString userNamed(uid_t uid)
{
    const passwd *entry = ::getpwuid(uid);
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString::number(uid);
}
// The group `gid` the same way.
inline QString groupNamed(gid_t gid)
{
    const group *entry = ::getgrgid(gid);
    return entry ? QString::fromLocal8Bit(entry->gr_name) : QString::number(gid);
}

} // namespace tovaq::test
