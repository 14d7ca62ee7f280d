#pragma once

#include "platform/writer/FileIdentity.h"

#include <QFlags>

// What a save puts on the new file when the file's rights were changed
// while it was renamed into place: the change, as far as the saving user may
// give it, and never more than it gave anyone.
namespace tovaq {

// The rights of a new file that was given the rights `given`, where the old
// file was changed to `before` up to the rename and the new file to `after`
// since. Each part of a file's rights (its owner, its group, its setuid,
// setgid and sticky bits, each entry of its ACL or mode: the owner's, the
// group's, others', the group's class (the mask, or the group's entry where
// there is none) and each named user's and group's, and each other extended
// attribute) is the change before where the change after left it as given,
// else the change after; where both changed a part, the one that gives less,
// where that can be told (bits, entries both have), else the change after.
// No one gets more from them than one of the two changes gave them, each
// on its own file, as a change of the owner, the group or a named entry on
// one side changes whom the entries the other side set are for: an entry
// that would give someone more gives less. Each file is judged as the
// system judges it: where its group's class gives nothing, the system reads
// none of its named entries, and the users and the members of the groups
// they name are others (the file's group gets nothing); so where the merged
// class gives nothing, others' entry gives no more than either change gave
// those it names. A user may ask for all of an entry's bits at once, which
// the system grants only by one entry that gives all of them, so no entry
// gives a user bits that together ask for more than one change let them
// (the owner on one side may write, a member of a named group on the other
// read).
// Setuid and a program's capabilities stay only with the owner whose side
// has them, setgid with the group, as a change of owner or group takes them
// away, and only where that side let everyone run the file whom the merged
// rights let.
Rights mergedRights(const Rights &given, const Rights &before, const Rights &after);

// The rights of `changed` on a file that keeps the owner `owner` and the
// group `group`, where it could not be given the owner or group of
// `changed`. On it, the owner and the members of the group it could not be
// given to are others, of its groups or named users, and its own group,
// where that is not the changed one, holds members whom the change gave
// what it gave others or the groups they are in: none of them gets more
// than the change gave them. Where the owner was not given, the group's,
// each named group's and others' entries, and that owner's own named
// entry, give no more than the change gave its owner, and setuid and a
// program's capabilities go; where the group was not given, the file's own
// group gets what the change gave it by a named entry, else no more than it
// gave others, its group and each named group alike, others no more than it
// gave its group, and setgid goes. The kept file's group's class gives
// nothing where the change's did, so the system reads the named entries of
// neither.
Rights keptRights(const Rights &changed, uid_t owner, gid_t group);

// The parts in which two rights differ, as a message names them.
enum class RightsPart { Owner = 1, Group = 2, Mode = 4, Acl = 8, Attributes = 16 };
Q_DECLARE_FLAGS(RightsParts, RightsPart)
RightsParts partsApart(const Rights &a, const Rights &b);

} // namespace tovaq

Q_DECLARE_OPERATORS_FOR_FLAGS(tovaq::RightsParts)
