#include "platform/writer/AtomicFile.h"

#include "platform/writer/FileIdentity.h"
#include "platform/writer/HiddenNames.h"
#include "platform/writer/InPlaceWrite.h"
#include "platform/writer/OpenFile.h"
#include "platform/writer/StagedFile.h"
#include "platform/writer/UserNames.h"

#include <QStringList>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace tovaq {

void ignoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

Failure writeBytes(const QString &path, QByteArrayView bytes, FileSync sync)
{
    AtomicFile file(path, sync);
    file.write(bytes);
    return file.commit();
}

std::optional<QString> makeFolder(const QString &path)
{
    const Place made = madeFolderAt(path);
    if (!made.error)
        return std::nullopt;
    return made.reason;
}

namespace {

// Why a save with a named staging file stops when the file changed under it
// (its rights, or a second name) so that it must be written in place after
// all: the staging file has had the file's rights, which may let others
// write it, so its bytes are not read back.
QString fileChangedReason() { return QStringLiteral("（保存时文件被改动了，文件没有保存，请再保存一次）"); }

// What a save says of a file given at the rename to the owner `owner` or
// the group `group`, which the new file `kept` could not be given: whom it
// was given to, of those the old file `old` did not have; nothing where the
// new file has them, or the file was not given to anyone (the new file was
// given away since, say).
QString notGivenTo(uid_t owner, gid_t group, const struct stat &old, const struct stat &kept)
{
    QStringList given;
    if (owner != kept.st_uid && owner != old.st_uid)
        given << QStringLiteral("用户 %1").arg(userName(owner));
    if (group != kept.st_gid && group != old.st_gid)
        given << QStringLiteral("组 %1").arg(groupName(group));
    if (given.isEmpty())
        return QString();
    return QStringLiteral("保存时文件被交给了%1，新的文件没能交给%2")
        .arg(given.join(u'、'), given.size() > 1 ? QStringLiteral("他们") : QStringLiteral("它"));
}

// Why a save whose file holds the new bytes fails all the same: the old
// file's rights changed at the rename, and the new one could not take them
// (nor, where `notGiven` says so, whom the file was given to); it is its
// owner's alone.
QString lateRightsReason(const QString &notGiven)
{
    if (notGiven.isEmpty())
        return QStringLiteral(
            "（文件已换成新的内容，但没能把保存时改动后的权限给新的文件，只有文件的主人能打开它）");
    return QStringLiteral("（文件已换成新的内容，但%1，只有文件的主人能打开它）").arg(notGiven);
}

// Why a save whose file holds the new bytes fails all the same: the old
// file was given at the rename to someone the new file could not be given
// to, as `notGiven` says; it has the rest of the changed rights.
QString lateOwnerReason(const QString &notGiven)
{
    return QStringLiteral("（文件已换成新的内容，但%1，只取了改动后的其余权限）").arg(notGiven);
}

// Who owns the file `st`, as rights that say nothing else of it.
Rights ownersOf(const struct stat &st)
{
    Rights rights;
    rights.owner = st.st_uid;
    rights.group = st.st_gid;
    return rights;
}

// Why a save whose file holds the new bytes fails all the same: the file's
// rights were changed at the rename, and the new file could not take the
// parts `parts` of the change (none named where they are unknown), as where
// it was given to another user since.
QString lateChangeReason(RightsParts parts)
{
    QStringList named;
    const std::pair<RightsPart, QString> names[] = {{RightsPart::Owner, QStringLiteral("所有者")},
                                                    {RightsPart::Group, QStringLiteral("组")},
                                                    {RightsPart::Mode, QStringLiteral("权限位")},
                                                    {RightsPart::Acl, QStringLiteral("ACL")},
                                                    {RightsPart::Attributes, QStringLiteral("扩展属性")}};
    for (const auto &[part, name] : names)
        if (parts.testFlag(part))
            named << name;
    if (named.isEmpty())
        return QStringLiteral("（文件已换成新的内容，但没能把保存时改动后的权限给新的文件）");
    return QStringLiteral("（文件已换成新的内容，但没能把保存时对文件权限的改动全给新的文件，缺了%1）")
        .arg(named.join(u'、'));
}

bool sameFileAndRights(const Identity &a, const Identity &b)
{
    return a.st.st_dev == b.st.st_dev && a.st.st_ino == b.st.st_ino && a.st.st_nlink == b.st.st_nlink &&
           sameRights(a, b);
}

} // namespace

AtomicFile::AtomicFile(const QString &path, FileSync sync) : m_path(path), m_sync(sync)
{
    // A link is written through, as an editor saves the file it points to.
    Place place = placeOf(path);
    if (place.error) {
        fail(place.error, place.reason);
        return;
    }
    m_folder = std::move(place.folder);
    m_name = place.name;
    // A name longer than its folder's file system allows is refused before
    // anything is written.
    if (m_name.size() > longestName(m_folder.fd())) {
        fail(ENAMETOOLONG);
        return;
    }
    if (isStagingName(m_name)) {
        fail(EINVAL, stagingNameReason());
        return;
    }
    // A file of more than one name is written in place, its new bytes kept
    // until then.
    if (mayWrite() && stage() && m_old && m_old->st.st_nlink != 1)
        m_inPlace = true;
}

AtomicFile::~AtomicFile() = default;

bool AtomicFile::fail(int errorNumber, const QString &reason)
{
    if (!m_failed) {
        m_errno = errorNumber;
        m_reason = reason;
    }
    m_failed = true;
    return false;
}

bool AtomicFile::fail(int errorNumber) { return fail(errorNumber, writeFailureReason(errorNumber)); }

// A link put in the file's name since the walk went past it is not followed
// now: refused as the walk would refuse it, or as a file that changed under
// the save.
bool AtomicFile::failAtLink(const struct stat &link)
{
    return fail(m_folder.trust().follows(link.st_uid) ? EAGAIN : EPERM,
                linkInNameReason(m_folder, m_name, link));
}

// Looks at the file the name holds now, held: only a regular file that
// someone may write, and that no stranger made first in a sticky folder
// open to everyone, is written. A file that a save of a new file finds made
// meanwhile is replaced with the save's rights; one gone meanwhile is made
// again with the rights it had.
bool AtomicFile::lookAtFile()
{
    errno = 0;
    Descriptor place = placeAt(m_folder.fd(), m_name);
    std::optional<Identity> now = identityOf(place.fd());
    if (!now)
        return errno == ENOENT || fail(errno);
    if (S_ISLNK(now->st.st_mode))
        return failAtLink(now->st);
    if (const QString refused = refusalReason(now->st); !refused.isEmpty())
        return fail(S_ISDIR(now->st.st_mode) ? EISDIR : EACCES, refused);
    const QString strangers = strangersFileReason(m_folder.fd(), now->st, m_folder.shownFilePath(m_name));
    if (!strangers.isEmpty())
        return fail(EPERM, strangers);
    if (m_new)
        return true;
    m_old = std::move(now);
    m_oldPlace = std::move(place);
    return true;
}

// A file that no one may write is refused, as the shell refuses it, even
// where the program could replace it (run as an administrator, or through
// its folder).
bool AtomicFile::mayWrite()
{
    if (!lookAtFile())
        return false;
    m_new = !m_old;
    return m_new ||
           ::faccessat(m_folder.fd(), m_name.constData(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) == 0 ||
           fail(errno);
}

bool AtomicFile::stage()
{
    m_staged = std::make_unique<StagedFile>(m_folder, QString(),
                                            m_old ? StagedAccess::MakerOnly : StagedAccess::AsNewFile);
    return staged();
}

bool AtomicFile::staged()
{
    return m_staged->isOpen() || fail(m_staged->creationError(), m_staged->creationReason());
}

// The new bytes are on the disk, and the new file takes the rights the file
// has now, everyone's at once, while no one else can open it. The file may
// have changed while the new bytes were written or synced (another program
// gave it other rights, another owner or another name, or put another file
// in its place). One that has other names now, or whose rights the new file
// cannot take, is written in place after all, with the bytes this run wrote.
bool AtomicFile::keepIdentityNow()
{
    if (!lookAtFile() || !m_old)
        return !m_failed;
    // A staging file with a name (where the file system offers no file
    // without one) may be opened by the owner it is given: its bytes are
    // read back before, in case they are needed.
    if (m_staged->isNamed() && m_old->st.st_uid != ::geteuid() && !m_ownBytes &&
        !(m_ownBytes = m_staged->bytes()))
        return fail(errno);
    if (m_old->st.st_nlink != 1 || !takeIdentity(m_staged->handle(), *m_old))
        return writeInPlaceAfterAll();
    return true;
}

// The file's rights may have changed while the staging file took them and
// its bytes and rights were synced: the file is looked at once more, right
// before the staging file takes its name, and a change is put on it too
// while no one can open it yet, and synced in turn.
bool AtomicFile::keepLastRights()
{
    const std::optional<Identity> given = m_old;
    if (!lookAtFile() || !m_old || !given || sameFileAndRights(*given, *m_old))
        return !m_failed;
    if (m_old->st.st_nlink == 1 && takeIdentity(m_staged->handle(), *m_old))
        return m_staged->finish(m_sync == FileSync::Synced) || fail(errno);
    if (m_staged->isNamed() && !m_ownBytes)
        return fail(EAGAIN, fileChangedReason());
    return writeInPlaceAfterAll();
}

// The new bytes are to be written over the file itself, and a new staging
// file keeps its old bytes.
bool AtomicFile::writeInPlaceAfterAll()
{
    std::optional<QByteArray> bytes = m_ownBytes ? std::move(m_ownBytes) : m_staged->bytes();
    if (!bytes)
        return fail(errno);
    m_staged->renew();
    if (!staged())
        return false;
    m_inPlaceBytes = std::move(*bytes);
    m_inPlace = true;
    return true;
}

void AtomicFile::write(QByteArrayView bytes)
{
    if (m_failed)
        return;
    if (m_inPlace)
        m_inPlaceBytes.append(bytes);
    else if (!writeAll(m_staged->handle(), bytes))
        fail(errno);
}

// A change of the old file's rights made between the last look and the
// rename is put on the new file right after it: in that instant alone the
// new file has the rights from before the change. Where the new file's
// rights were changed since too, the two changes are merged (see
// mergedRights). Where the new file cannot take what the change gave, the
// save fails, saying what it could not put on.
bool AtomicFile::keepRightsChangedAtTheRename()
{
    if (!m_old || !m_oldPlace.isOpen())
        return true;
    // The old file goes as soon as it is looked at, so that its removal is
    // on the disk with the folder's sync.
    const std::optional<Identity> late = identityOf(Descriptor(std::move(m_oldPlace)).fd());
    if (!late || sameRights(*late, *m_old))
        return true;
    const int fd = m_staged->handle();
    const std::optional<Identity> now = identityOf(fd);
    const std::optional<Rights> given = rightsOf(*m_old), before = rightsOf(*late),
                                after = now ? rightsOf(*now) : std::nullopt;
    // Where the change hid the file's attributes from the user, what it
    // gave beyond the owner and group cannot be told: the new file is its
    // owner's alone, of the change's group where the user may give it that,
    // and the save names whom it could not give the file to.
    if (!given || !before || !after) {
        const Rights owners =
            mergedRights(ownersOf(m_old->st), ownersOf(late->st), ownersOf(now ? now->st : m_old->st));
        ownersAloneOfGroup(fd, owners.group);
        m_staged->finish(m_sync == FileSync::Synced);
        return failAtLateChange(owners, RightsParts());
    }
    const Rights wanted = sameRights(*now, *m_old) ? *before : mergedRights(*given, *before, *after);
    if (wanted == *after)
        return true;
    const RightsTaken taken = takeRights(fd, wanted);
    if (taken == RightsTaken::All)
        return m_staged->finish(m_sync == FileSync::Synced) || fail(errno, folderNotSyncedReason());
    // Where the file was given to someone the user may not give it to, the
    // new file takes the rest of the change all the same, so that a file
    // the change closed to others ends closed to them. One given away since
    // the rename is no longer the user's to change at all, and one that did
    // not end with what it was given (another change came meanwhile) is
    // left as it is, and said so.
    const bool rest = taken == RightsTaken::NotGiven && takeRightsKeepingOwner(fd, wanted);
    const bool synced = m_staged->finish(m_sync == FileSync::Synced);
    if (!rest)
        return failAtLateChange(wanted, partsApart(*given, *before));
    struct stat kept;
    if (::fstat(fd, &kept) != 0)
        return fail(EPERM, lateChangeReason(RightsParts()));
    if (kept.st_uid == wanted.owner && kept.st_gid == wanted.group)
        return synced || fail(errno, folderNotSyncedReason());
    const QString notGiven = notGivenTo(wanted.owner, wanted.group, m_old->st, kept);
    return fail(EPERM, notGiven.isEmpty() ? lateChangeReason(RightsParts()) : lateOwnerReason(notGiven));
}

// What a save that could not put a late change of rights on the new file
// says of it, as the file ends: that only its owner can open it, where so,
// and whom of the owner and group of the rights `wanted` that the change
// gave it could not give it to; or else which parts `changed` of the change
// the file lacks of `wanted` (none named where they could not be worked
// out).
bool AtomicFile::failAtLateChange(const Rights &wanted, RightsParts changed)
{
    const std::optional<Identity> ended = identityOf(m_staged->handle());
    if (!ended)
        return fail(EPERM, lateChangeReason(RightsParts()));
    if (onlyOwnerOpens(*ended))
        return fail(EPERM, lateRightsReason(notGivenTo(wanted.owner, wanted.group, m_old->st, ended->st)));
    const std::optional<Rights> has = rightsOf(*ended);
    return fail(EPERM, lateChangeReason(has ? partsApart(wanted, *has) & changed : RightsParts()));
}

// A synced save syncs the folder after the rename too, so that a power cut
// after "saved" does not bring the old file back. Where that sync fails,
// the file holds the new bytes, and the user is told it may not keep them.
bool AtomicFile::replace()
{
    errno = 0;
    if (!(m_new ? takeNewName() : m_staged->renameTo(m_name)))
        return failAtRename(errno);
    // The folder is synced also where the rights changed at the rename could
    // not all be kept: the file holds the new bytes all the same.
    const bool kept = keepRightsChangedAtTheRename();
    const bool synced = m_sync == FileSync::Unsynced || syncFolder(m_folder.fd(), m_staged->handle());
    return kept && (synced || fail(errno, folderNotSyncedReason()));
}

// A new file takes its name only where no file has it: a file made under
// the name since the last look is looked at first, and refuses the save
// where a stranger made it first in a sticky folder open to everyone;
// anyone else's is replaced, as a save of a new name replaces a file made
// meanwhile.
bool AtomicFile::takeNewName()
{
    if (m_staged->takeNewName(m_name))
        return true;
    if (errno != EEXIST || !lookAtFile())
        return false;
    errno = 0;
    return m_staged->renameTo(m_name);
}

// A rename the folder refused (a sticky folder lets no one replace another
// user's file) names the file that has the name now where it is one no save
// writes into.
bool AtomicFile::failAtRename(int errorNumber)
{
    if (m_failed || ((errorNumber == EPERM || errorNumber == EACCES) && !lookAtFile()))
        return false;
    return fail(errorNumber);
}

bool AtomicFile::writeInPlace()
{
    const InPlaceResult written =
        tovaq::writeInPlace(m_folder, m_name, m_inPlaceBytes, *m_staged, m_sync == FileSync::Synced);
    return written.ok || fail(written.errorNumber, written.reason);
}

// The bytes are written out to the disk before the rights are read and
// given, so a change made to the file's rights while a big file's bytes go
// out is kept; then the bytes, and the rights with them, are synced, and
// the rights looked at once more.
Failure AtomicFile::commit()
{
    const bool sync = m_sync == FileSync::Synced;
    if (!m_failed && !m_inPlace) {
        if (sync && m_old && !m_staged->writeOut())
            fail(errno);
        else if (keepIdentityNow() && !m_inPlace && !m_staged->finish(sync))
            fail(errno);
        else if (!m_failed && !m_inPlace)
            keepLastRights();
    }
    if (!m_failed)
        m_inPlace ? writeInPlace() : replace();
    if (m_failed)
        return writeFailureWith(m_path, m_reason);
    return std::nullopt;
}

} // namespace tovaq
