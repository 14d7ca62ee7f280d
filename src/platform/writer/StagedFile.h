#pragma once

#include "platform/writer/FolderWalk.h"
#include "platform/writer/HiddenNames.h"
#include "platform/writer/NewFile.h"
#include "platform/writer/OpenFile.h"

#include <QByteArray>
#include <QString>

#include <optional>

// A file made in the folder it is meant for, so nothing of a user's file ever
// lands outside the folders the program works in. It is made without a name
// where the file system allows it, so no one at all can open it while the
// program writes it and gives it its rights; it takes a name only in the
// step that puts it in place. Elsewhere it is made under a hidden name
// (".~tovaq.<token>", with an extension when one is asked for), its maker's
// alone until then. The program holds a lock on the file from before it
// writes a byte to the time it lets it go, and the sweep of leftovers
// (FolderSweep.h) removes only a file it holds the lock of: so no sweep
// removes a file a run is writing. On a file system that offers no locks the
// file goes unlocked, and one a killed run left there stays.
namespace tovaq {

// Who may open a staging file from its creation: its maker alone, until it
// is given the rights of the file it replaces or copies; or anyone a new
// file in the folder is open to, for a file that is new.
enum class StagedAccess { MakerOnly, AsNewFile };

class StagedFile {
public:
    // Creates the file in the open folder `folder`, which stays open while
    // this one is, opened for writing and reading back; `suffix` ("xlsx")
    // ends its name when it takes one. What killed runs left in the folder
    // is seen to first.
    explicit StagedFile(const Folder &folder, const QString &suffix = QString(),
                        StagedAccess access = StagedAccess::MakerOnly);
    // The same in the folder `folder`, walked to as a save walks.
    explicit StagedFile(const QString &folder, const QString &suffix = QString(),
                        StagedAccess access = StagedAccess::MakerOnly);
    // Empties and removes the file unless it was renamed into place or
    // moved away.
    ~StagedFile();
    StagedFile(const StagedFile &) = delete;
    StagedFile &operator=(const StagedFile &) = delete;

    bool isOpen() const { return m_file.isOpen(); }
    // The error number of a failed creation or naming.
    int creationError() const { return m_errno; }
    // Its reason, in parentheses: the walk's, for a folder it could not
    // reach; else as folderFailureReason gives it.
    QString creationReason() const;
    int handle() const { return m_file.fd(); }
    const Folder &folder() const { return *m_folder; }
    // Whether the file has a name, which those its rights let in may open.
    bool isNamed() const { return !m_name.isEmpty(); }
    // Its path as text; empty while it has no name.
    QString path() const { return isNamed() ? m_folder->shownFilePath(m_name) : QString(); }

    // The bytes written, read back; nothing (errno set) when they could not
    // be read.
    std::optional<QByteArray> bytes();
    // Writes the bytes out to the disk and waits for them: the long part of
    // a big file's sync, before finish() makes them, their place and the
    // file's rights last a power cut. False (errno set) when it failed.
    bool writeOut();
    // Syncs the bytes written (and the rights given) to the disk when
    // asked; false (errno set) when it failed. The file stays open and
    // locked.
    bool finish(bool sync);
    // Gives a file without a name a hidden one of the staging files' shape;
    // false (errno set) when it could not.
    bool ensureNamed();
    // Renames the file over the file `name` of its folder; false (errno
    // set) when it failed. It stays open and locked.
    bool renameTo(const QByteArray &name);
    // Gives the file the name `name` of its folder, in one step, unless a
    // file has it (EEXIST); false (errno set) when it did not. It stays open
    // and locked.
    bool takeNewName(const QByteArray &name);
    // Gives the file the first of the names nameAt(first), nameAt(first +
    // 1), ... of its folder that no file has, never replacing one; it is no
    // longer this one's to remove.
    NewFile nameFreely(const NameAt &nameAt, int first = 1);
    // Empties and removes the file for a new one in the same folder, its
    // maker's alone, without a second look over the folder.
    void renew();

private:
    void create(StagedAccess access);
    bool createUnnamed(mode_t mode);
    bool openNew(const QByteArray &name, mode_t mode);
    void drop();

    Folder m_ownFolder; // the folder, when this one walked to it
    const Folder *m_folder;
    QByteArray m_extension;    // the suffix its name takes, or nothing
    bool m_folderSeen = false; // the sweep has seen all that changed in the folder before it
    Descriptor m_file;
    QByteArray m_name; // empty while it has none
    int m_errno = 0;
    QString m_walkReason; // why the folder could not be reached, when it could not
    bool m_renamed = false;
};

} // namespace tovaq
