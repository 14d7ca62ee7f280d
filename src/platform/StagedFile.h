#pragma once

#include "platform/HiddenNames.h"

#include <QFile>
#include <QString>

// A file made beside the place it is meant for: a hidden name in that folder
// (".~tovaq.<token>", with an extension when one is asked for), so nothing of
// a user's file ever lands outside the folders the program works in. The
// program holds a lock on the file from before it writes a byte to the time
// it lets it go, and the sweep of leftovers (FolderSweep.h) removes only a
// file it holds the lock of: so no sweep removes a file a run is writing. On
// a file system that offers no locks the file goes unlocked, and one a
// killed run left there stays.
namespace tovaq {

class StagedFile {
public:
    // Creates the file in `folder`, opened unbuffered for writing and reading
    // back; `suffix` ("xlsx") ends its name when given. What killed runs left
    // in the folder is seen to first.
    explicit StagedFile(const QString &folder, const QString &suffix = QString());
    // Removes the file unless it was renamed into place or moved away.
    ~StagedFile();
    StagedFile(const StagedFile &) = delete;
    StagedFile &operator=(const StagedFile &) = delete;

    bool isOpen() const { return m_file.isOpen(); }
    // The error number of a failed creation.
    int creationError() const { return m_errno; }
    int handle() const { return m_file.handle(); }
    QString path() const { return m_file.fileName(); }
    // The random part of its name, which no other staging file in the
    // folder has.
    QString token() const;

    // Flushes the bytes written, and syncs them to the disk when asked; false
    // (errno set) when a step failed. The file stays open and locked.
    bool finish(bool sync);
    // Renames the file over `target`; false (errno set) when it failed. It
    // stays open and locked.
    bool renameTo(const QString &target);
    // The file was given another name by other means; it is no longer this
    // one's to remove.
    void movedAway() { m_renamed = true; }

private:
    bool openNew(const QString &name);

    QString m_folder;
    QFile m_file;
    int m_errno = 0;
    bool m_renamed = false;
};

} // namespace tovaq
