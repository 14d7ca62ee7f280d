#include "platform/writer/ChangedRights.h"

#include "platform/writer/RunPrivileges.h"

#include <QList>

#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <iterator>
#include <optional>
#include <tuple>
#include <utility>

namespace tovaq {

namespace {

// A part of which it cannot be told which change gives less: the change
// after stands where both changed it.
template <class Part> Part mergedPart(const Part &given, const Part &before, const Part &after)
{
    return after == given ? before : after;
}

// Permission bits: where both changed them, those that both give.
int mergedBits(int given, int before, int after)
{
    if (after == given)
        return before;
    if (before == given)
        return after;
    return before & after;
}

// An entry that a file may not have: where both changed it and both have
// it, the bits both give; where one took it away, whoever it named falls
// to another entry, and it cannot be told which gives less.
std::optional<int> mergedEntry(std::optional<int> given, std::optional<int> before, std::optional<int> after)
{
    if (after == given)
        return before;
    if (before == given)
        return after;
    if (before && after)
        return *before & *after;
    return after;
}

template <class Key, class Value> std::optional<Value> valueOf(const QMap<Key, Value> &map, const Key &key)
{
    const auto it = map.constFind(key);
    return it == map.cend() ? std::nullopt : std::optional<Value>(*it);
}

// The entries, or attributes, of `given`, `before` and `after` merged one
// key at a time by `merge`, which gives nothing for one the file is not to
// have.
template <class Key, class Value, class Merge>
QMap<Key, Value> mergedMap(const QMap<Key, Value> &given, const QMap<Key, Value> &before,
                           const QMap<Key, Value> &after, Merge merge)
{
    QMap<Key, Value> merged;
    for (const QList<Key> &keys : {given.keys(), before.keys(), after.keys()})
        for (const Key &key : keys)
            if (const std::optional<Value> value =
                    merge(valueOf(given, key), valueOf(before, key), valueOf(after, key)))
                merged.insert(key, *value);
    return merged;
}

// The bits of the group's class, which a change of the mode sets: the
// mask's, or the group's entry's where there is none.
int groupClass(const AccessEntries &entries) { return entries.mask.value_or(entries.group); }

// The group's class is one part whether a side has an ACL or not, so that a
// mode that closed it on one side bounds the named entries the other added.
AccessEntries mergedEntries(const AccessEntries &given, const AccessEntries &before,
                            const AccessEntries &after)
{
    AccessEntries merged;
    merged.owner = mergedBits(given.owner, before.owner, after.owner);
    merged.group = mergedBits(given.group, before.group, after.group);
    merged.other = mergedBits(given.other, before.other, after.other);
    merged.users = mergedMap(given.users, before.users, after.users, mergedEntry);
    merged.groups = mergedMap(given.groups, before.groups, after.groups, mergedEntry);
    const int mask = mergedBits(groupClass(given), groupClass(before), groupClass(after));
    if (merged.users.isEmpty() && merged.groups.isEmpty())
        merged.group &= mask;
    else
        merged.mask = mask;
    return merged;
}

// A user no entry names and who owns none of the files: the number -1,
// which the system gives no one.
constexpr uid_t AnyoneElse = uid_t(-1);

// Whether the system reads no entry of the group's class of `entries`:
// where the mode's group bits (the mask, where there is one) give nothing,
// it checks the mode alone, so a named user, or a member of a named group,
// is one of others unless they are of the file's group, which gets nothing.
bool classClosed(const AccessEntries &entries) { return groupClass(entries) == 0; }

// The sets of bits that the rights `side` let the user `uid` who is in the
// groups `in` ask for, as the system checks a file: a request is granted
// where one entry that judges them gives all of it. The owner's entry;
// where the group's class is closed, nothing to the file's group and
// others' entry to the rest; else their own named entry, else each entry of
// the group's class of a group they are in, else others'.
QList<int> grantsOf(const Rights &side, uid_t uid, const QList<gid_t> &in)
{
    const AccessEntries &entries = side.access;
    if (uid == side.owner)
        return {entries.owner};
    if (classClosed(entries))
        return {in.contains(side.group) ? 0 : entries.other};
    if (const std::optional<int> named = valueOf(entries.users, uid))
        return {entries.masked(*named)};
    QList<int> grants;
    for (const gid_t group : in) {
        if (group == side.group)
            grants << entries.masked(entries.group);
        if (const std::optional<int> named = valueOf(entries.groups, group))
            grants << entries.masked(*named);
    }
    return grants.isEmpty() ? QList<int>{entries.other} : grants;
}

// Whether the rights `side` let the user `uid` who is in the groups `in` ask
// for all of `request` at once.
bool grants(const Rights &side, uid_t uid, const QList<gid_t> &in, int request)
{
    const QList<int> all = grantsOf(side, uid, in);
    return std::any_of(all.cbegin(), all.cend(), [request](int bits) { return (bits & request) == request; });
}

// Whether the rights `side` judge the user `uid` who is in the group `group`
// by that group's entries.
bool judgedByGroup(const Rights &side, uid_t uid, gid_t group)
{
    if (uid == side.owner)
        return false;
    if (classClosed(side.access))
        return group == side.group;
    return !side.access.users.contains(uid) && (group == side.group || side.access.groups.contains(group));
}

// Whether `before` or `after` lets every user `uid` who is in the groups
// `in` and maybe in any of `more` ask for all of `request` at once, each
// side on its own file. A request is denied to some such user where it is
// to the one in `in` and in each group of `more` whose entries grant it on
// neither side: a group that grants it could only let them, and one that
// does not may take that user from others' entry, which could.
bool grantedToAll(const Rights &before, const Rights &after, uid_t uid, const QList<gid_t> &in,
                  const QList<gid_t> &more, int request)
{
    const Rights *sides[] = {&before, &after};
    QList<gid_t> groups = in;
    for (const gid_t group : more)
        if (std::none_of(std::begin(sides), std::end(sides), [&](const Rights *side) {
                return judgedByGroup(*side, uid, group) && grants(*side, uid, {group}, request);
            }))
            groups.append(group);
    return grants(before, uid, groups, request) || grants(after, uid, groups, request);
}

// The most of the bits `bits` of an entry that judges each of `users` who
// is in the groups `in` and maybe in any of `more`, where each may ask for
// any of them at once: those such that no request of them was denied to
// such a user on both `before` and `after`, each side on its own file.
// Where not all can stay, reading is kept before writing, and writing before
// running.
int askingNoMore(const Rights &before, const Rights &after, int bits, const QList<uid_t> &users,
                 const QList<gid_t> &in, const QList<gid_t> &more)
{
    bool allowed[8] = {true};
    for (int request = 1; request < 8; ++request)
        allowed[request] =
            (request & bits) == request && std::all_of(users.cbegin(), users.cend(), [&](uid_t uid) {
                return grantedToAll(before, after, uid, in, more, request);
            });
    const auto asksOnlyAllowed = [&](int kept) {
        for (int request = kept; request > 0; request = (request - 1) & kept)
            if (!allowed[request])
                return false;
        return true;
    };
    const auto wider = [](int a, int b) {
        const int ca = std::popcount(unsigned(a)), cb = std::popcount(unsigned(b));
        return ca > cb || (ca == cb && a > b);
    };
    int kept = 0;
    for (int subset = bits; subset > 0; subset = (subset - 1) & bits)
        if (asksOnlyAllowed(subset) && wider(subset, kept))
            kept = subset;
    return kept;
}

template <class Id> void sortedOnce(QList<Id> &ids)
{
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
}

// Takes from each entry of `merged` what `before` and `after` both denied a
// user whom it judges, each side on its own file: a change of the owner,
// the group or a named entry on one side changes who falls to the entries
// the other side set, so that merging them part by part could give someone
// more than either change did. A user may ask for all an entry's bits at
// once, where each side gave them only some, so an entry keeps no bits
// that together ask for more than one side let such a user ask for. Users
// are told apart by the owners and named entries of the two sides, and
// anyone else, and by the groups the files name. Where the merged group's
// class is closed, the users and groups it names are others.
void boundByEitherSide(Rights &merged, const Rights &before, const Rights &after)
{
    QList<uid_t> users{before.owner, after.owner, AnyoneElse};
    QList<gid_t> groups{merged.group, before.group, after.group};
    for (const Rights *side : {&before, &after}) {
        users += side->access.users.keys();
        groups += side->access.groups.keys();
    }
    groups += merged.access.groups.keys();
    sortedOnce(users);
    sortedOnce(groups);
    AccessEntries &entries = merged.access;
    const bool closed = classClosed(entries);
    const auto bound = [&](int &bits, const QList<uid_t> &judged, const QList<gid_t> &in,
                           const QList<gid_t> &more) {
        bits = askingNoMore(before, after, bits, judged, in, more);
    };
    bound(entries.owner, {merged.owner}, {}, groups);
    for (auto named = entries.users.begin(); named != entries.users.end(); ++named)
        if (named.key() != merged.owner)
            bound(*named, {named.key()}, {}, groups);
    QList<uid_t> others, ofGroups;
    for (const uid_t uid : users) {
        if (uid == merged.owner)
            continue;
        const bool named = entries.users.contains(uid);
        if (closed || !named)
            others.append(uid);
        if (!named)
            ofGroups.append(uid);
    }
    QList<gid_t> othersMayBeIn;
    for (const gid_t group : groups)
        if (group != merged.group && (closed || !entries.groups.contains(group)))
            othersMayBeIn.append(group);
    bound(entries.other, others, {}, othersMayBeIn);
    bound(entries.group, ofGroups, {merged.group}, groups);
    for (auto group = entries.groups.begin(); group != entries.groups.end(); ++group)
        bound(*group, ofGroups, {group.key()}, groups);
}

// The rights `entries` as far as they let anyone run the file.
AccessEntries runningOnly(AccessEntries entries)
{
    entries.owner &= 1;
    entries.group &= 1;
    entries.other &= 1;
    for (int &bits : entries.users)
        bits &= 1;
    for (int &bits : entries.groups)
        bits &= 1;
    return entries;
}

// Whether everyone the rights `merged` let run the file may run it by the
// rights `side` as well.
bool runByNoOneMore(const Rights &merged, const Rights &side)
{
    Rights bounded = merged;
    boundByEitherSide(bounded, side, side);
    return runningOnly(bounded.access) == runningOnly(merged.access);
}

// Whether a setgid file of the rights `rights` runs with its group's
// rights: the system gives them only where the group's class may run it.
bool runsAsGroup(const Rights &rights)
{
    return (rights.special & S_ISGID) && (groupClass(rights.access) & 1);
}

// Setuid and a program's capabilities go with the owner that gave them, and
// setgid with the group, as the system takes them away when a file is given
// to another: they stay only where the side that has them has the merged
// owner (or group) too, and lets everyone run the file whom the merged
// rights let, so that no one runs it with its owner's or group's rights
// whom no side let. A setgid that did not run the file with its group's
// rights on its side (its group's class could not run it) does not where
// the merged rights let the group's class run it.
void keepOnlyWithTheirOwner(Rights &merged, const Rights &before, const Rights &after)
{
    // Whether a side lets everyone run the file whom the merged rights let:
    // worked out once a side, and only for a side that has something to keep.
    std::optional<bool> runBy[2];
    const auto letsAllRun = [&](const Rights &side) {
        std::optional<bool> &known = runBy[&side == &after];
        if (!known)
            known = runByNoOneMore(merged, side);
        return *known;
    };
    const auto hasSpecial = [&](const Rights &side, mode_t bit, bool same) {
        return same && (side.special & bit) && letsAllRun(side) &&
               (bit != S_ISGID || runsAsGroup(side) || !runsAsGroup(merged));
    };
    if (!hasSpecial(before, S_ISUID, merged.owner == before.owner) &&
        !hasSpecial(after, S_ISUID, merged.owner == after.owner))
        merged.special &= ~S_ISUID;
    if (!hasSpecial(before, S_ISGID, merged.group == before.group) &&
        !hasSpecial(after, S_ISGID, merged.group == after.group))
        merged.special &= ~S_ISGID;
    const std::optional<QByteArray> capabilities = valueOf(merged.rest, QByteArray(CapabilityAttribute));
    const auto gave = [&](const Rights &side) {
        return merged.owner == side.owner &&
               valueOf(side.rest, QByteArray(CapabilityAttribute)) == capabilities && letsAllRun(side);
    };
    if (capabilities && !gave(before) && !gave(after))
        merged.rest.remove(CapabilityAttribute);
}

// What an ACL says beyond what the mode shows.
auto aclPart(const AccessEntries &entries)
{
    const bool acl = entries.needAcl();
    return std::make_tuple(acl, acl ? entries.group : 0, entries.users, entries.groups);
}

} // namespace

Rights mergedRights(const Rights &given, const Rights &before, const Rights &after)
{
    Rights merged;
    merged.owner = mergedPart(given.owner, before.owner, after.owner);
    merged.group = mergedPart(given.group, before.group, after.group);
    merged.special = mode_t(mergedBits(int(given.special), int(before.special), int(after.special)));
    merged.access = mergedEntries(given.access, before.access, after.access);
    merged.rest = mergedMap(given.rest, before.rest, after.rest, mergedPart<std::optional<QByteArray>>);
    boundByEitherSide(merged, before, after);
    keepOnlyWithTheirOwner(merged, before, after);
    return merged;
}

Rights keptRights(const Rights &changed, uid_t owner, gid_t group)
{
    Rights kept = changed;
    kept.owner = owner;
    kept.group = group;
    const AccessEntries &was = changed.access;
    AccessEntries &access = kept.access;
    if (group != changed.group) {
        kept.special &= ~S_ISGID;
        int least = was.other & was.masked(was.group);
        for (const int bits : was.groups)
            least &= was.masked(bits);
        access.group = was.groups.contains(group) ? was.groups.value(group) : least;
        access.other &= was.masked(was.group);
    }
    if (owner != changed.owner) {
        kept.special &= ~S_ISUID;
        kept.rest.remove(CapabilityAttribute);
        access.group &= was.owner;
        access.other &= was.owner;
        for (int &bits : access.groups)
            bits &= was.owner;
        if (const auto named = access.users.find(changed.owner); named != access.users.end())
            *named &= was.owner;
    }
    return kept;
}

RightsParts partsApart(const Rights &a, const Rights &b)
{
    RightsParts parts;
    if (a.owner != b.owner)
        parts |= RightsPart::Owner;
    if (a.group != b.group)
        parts |= RightsPart::Group;
    if ((a.special | a.access.modeBits()) != (b.special | b.access.modeBits()))
        parts |= RightsPart::Mode;
    if (aclPart(a.access) != aclPart(b.access))
        parts |= RightsPart::Acl;
    if (a.rest != b.rest)
        parts |= RightsPart::Attributes;
    return parts;
}

} // namespace tovaq
