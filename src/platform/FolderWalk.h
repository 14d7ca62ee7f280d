#pragma once

#include "platform/OpenFile.h"

#include <QString>

#include <sys/stat.h>

// Where a write lands, found as the system would find it, one name of the
// path at a time, but holding each folder open as it goes: the folder a save
// works in is an open folder, and every step of the save is taken in it, so
// no link put in a folder of the path while the save runs leads it
// elsewhere.
//
// A link is followed as the system follows it, except one in a sticky folder
// that others may write (open to everyone, or to a group): there a link is
// followed only when the user, or the folder's owner, made it, whatever the
// system's own setting for such links. Anyone else's link there could lead
// the user's save into a file or folder that only the user may write.
namespace tovaq {

// An open folder, held open to be read, or as a mere place where its user
// may not read it: a save makes, renames and removes its files through it.
class Folder {
public:
    Folder() = default;
    Folder(Descriptor place, QString path) : m_place(std::move(place)), m_path(std::move(path)) {}

    bool isOpen() const { return m_place.isOpen(); }
    int fd() const { return m_place.fd(); }
    // The folder's path with no link in it, as the walk found it.
    const QString &path() const { return m_path; }
    QString filePath(const QString &name) const;
    // The folder opened to be read (listed, synced); closed (errno set) when
    // its user may not read it.
    Descriptor openForReading() const;

private:
    Descriptor m_place;
    QString m_path;
};

// A file's place: its open folder and its name there. `error` (ENOENT,
// ENOTDIR, ELOOP, EACCES, ...) when a folder of the path is missing, or the
// links go round; `reason` besides, for a link that is not followed.
struct Place {
    Folder folder;
    QString name;
    int error = 0;
    QString reason;
};

// The place of the file `path`, every link on the way resolved: the name it
// ends in may be missing (a new file), or a link that points nowhere, which
// gives where it points.
Place placeOf(const QString &path);
// The folder `path` itself, walked the same way.
Place folderAt(const QString &path);
// The same, each folder of the path that is missing made on the way.
Place madeFolderAt(const QString &path);

// The reason a link `link` (a path), that the user `owner` made, is not
// followed: another user made it in a sticky folder open to others.
QString plantedLinkReason(const QString &link, uid_t owner);
// Whether a save may follow the link `link` found in the folder `folder`.
bool mayFollow(const struct stat &folder, const struct stat &link);

} // namespace tovaq
