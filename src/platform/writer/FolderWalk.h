#pragma once

#include "platform/writer/OpenFile.h"

#include <QByteArray>
#include <QString>

#include <sys/stat.h>

// Where a write lands, found as the system would find it, one name of the
// path at a time, but holding each folder open as it goes: the folder a save
// works in is an open folder, and every step of the save is taken in it, so
// no link put in a folder of the path while the save runs leads it
// elsewhere. Names are the bytes the file system holds, from a link's text
// to the name the walk ends in; only a message shows them as text.
//
// A sticky folder that others may write (open to everyone, as /tmp, or to a
// group, as a team's 3770) is a shared sticky folder; anyone but the saving
// user, the administrator and that folder's owner is a stranger to it. In a
// shared sticky folder, and in every folder below it on the path, a
// stranger's link is not followed, whatever the system's own setting for
// such links: it could lead the user's save into a file or folder that only
// the user may write. One folder of the stranger's own below the sticky one
// changes nothing. In a sticky folder open to everyone, a file or a folder a
// stranger made first under the name is not the user's to write into (see
// strangersFile and madeFolderAt).
namespace tovaq {

// Whose links a walk follows in a folder: anyone's, where no shared sticky
// folder stands above it on the path (itself included); else the saving
// user's, the administrator's, and the owner's of those sticky folders where
// one user owns them all.
class LinkTrust {
public:
    // The trust in the folder `folder`, a folder below one of this trust.
    LinkTrust below(const struct stat &folder) const;
    // Whether a link the user `maker` made is followed.
    bool follows(uid_t maker) const;

private:
    bool m_shared = false;      // a shared sticky folder stands above
    bool m_ownerKnown = false;  // they all have one owner
    uid_t m_owner = 0;
};

// An open folder, held open to be read, or as a mere place where its user
// may not read it: a save makes, renames and removes its files through it.
class Folder {
public:
    Folder() = default;
    Folder(Descriptor place, QByteArray path, LinkTrust trust = LinkTrust())
        : m_place(std::move(place)), m_path(std::move(path)), m_trust(trust)
    {
    }

    bool isOpen() const { return m_place.isOpen(); }
    int fd() const { return m_place.fd(); }
    // The folder's path with no link in it, as the walk found it.
    const QByteArray &path() const { return m_path; }
    QByteArray filePath(const QByteArray &name) const;
    // The same as a message shows them.
    QString shownPath() const;
    QString shownFilePath(const QByteArray &name) const;
    // Whose links are followed in the folder.
    const LinkTrust &trust() const { return m_trust; }
    // The folder opened to be read (listed, synced); closed (errno set) when
    // its user may not read it.
    Descriptor openForReading() const;

private:
    Descriptor m_place;
    QByteArray m_path;
    LinkTrust m_trust;
};

// A file's place: its open folder and its name there. `error` (ENOENT,
// ENOTDIR, ELOOP, EACCES, ...) when a folder of the path is missing, or the
// links go round, and `reason`, why in parentheses, where it is known: a
// link that is not followed, a stranger's folder, a path that names a
// folder, or what the error number tells.
struct Place {
    Folder folder;
    QByteArray name;
    int error = 0;
    QString reason;
};

// The place of the file `path`, every link on the way resolved: the name it
// ends in may be missing (a new file), or a link that points nowhere, which
// gives where it points. A path that ends in "/" names a folder, not a file.
Place placeOf(const QString &path);
// The folder `path` itself, walked the same way.
Place folderAt(const QString &path);
// The same for a folder the program makes for itself (its output and print
// folders), each folder of the path that is missing made on the way. One that
// a stranger made first in a sticky folder open to everyone is not taken for
// the program's: the walk stops there.
Place madeFolderAt(const QString &path);

// The reason a link `link` (a path), that the user `owner` made, is not
// followed: a stranger made it in or below a shared sticky folder.
QString plantedLinkReason(const QString &link, uid_t owner);
// The reason a save met a link in a file's name, found in `folder` at `name`
// after the walk went past it: a stranger's, or one put there meanwhile.
QString linkInNameReason(const Folder &folder, const QByteArray &name, const struct stat &link);
// Whether the file `file`, that the open folder `folder` holds, is one a
// stranger made first in a sticky folder open to everyone: no save or append
// writes into it, as the system refuses to programs that would make it. The
// reason, naming the file `path` and its owner; empty when it is not.
QString strangersFileReason(int folder, const struct stat &file, const QString &path);

} // namespace tovaq
