#pragma once

#include "platform/HiddenNames.h"

#include <QFile>
#include <QString>

#include <optional>

// A file made beside the place it is meant for: a hidden name in that folder
// (".~tovaq.<token>", with an extension when one is asked for), so nothing of
// a user's file ever lands outside the folders the program works in. The
// program holds a lock on the file from before it writes a byte to the time
// it lets it go, and the sweep of leftovers (FolderSweep.h) removes only a
// file it holds the lock of: so no sweep removes a file a run is writing. On
// a file system that offers no locks the file goes unlocked, and one a
// killed run left there stays.
namespace tovaq {

// Who may open a staging file from its creation: its maker alone, until it
// is given the rights of the file it replaces or copies, so no one opens it
// meanwhile and keeps a descriptor the later rights no longer allow; or
// anyone a new file in the folder is open to, for a file that is new.
enum class StagedAccess { MakerOnly, AsNewFile };

class StagedFile {
public:
    // Creates the file in `folder`, opened unbuffered for writing and reading
    // back; `suffix` ("xlsx") ends its name when given. What killed runs left
    // in the folder is seen to first.
    explicit StagedFile(const QString &folder, const QString &suffix = QString(),
                        StagedAccess access = StagedAccess::MakerOnly);
    // Empties and removes the file unless it was renamed into place or
    // moved away.
    ~StagedFile();
    StagedFile(const StagedFile &) = delete;
    StagedFile &operator=(const StagedFile &) = delete;

    bool isOpen() const { return m_file.isOpen(); }
    // The error number of a failed creation.
    int creationError() const { return m_errno; }
    int handle() const { return m_file.handle(); }
    QString path() const { return m_file.fileName(); }

    // The bytes written, read back; nothing (errno set) when they could not
    // be read.
    std::optional<QByteArray> bytes();
    // Flushes the bytes written, and syncs them to the disk when asked; false
    // (errno set) when a step failed. The file stays open and locked.
    bool finish(bool sync);
    // Renames the file over `target`; false (errno set) when it failed. It
    // stays open and locked.
    bool renameTo(const QString &target);
    // The file was given another name by other means; it is no longer this
    // one's to remove.
    void movedAway() { m_renamed = true; }
    // Empties and removes the file for a new one in the same folder, its
    // maker's alone, without a second look over the folder.
    void renew();

private:
    void create(StagedAccess access);
    bool openNew(const QString &name, StagedAccess access);
    void drop();

    QString m_folder;
    QString m_tail; // ".<suffix>", or nothing
    bool m_folderSeen = false; // the sweep has seen all that changed in the folder before it
    QFile m_file;
    int m_errno = 0;
    bool m_renamed = false;
};

} // namespace tovaq
