#pragma once

#include <QFile>
#include <QString>

#include <sys/types.h>

// A file made beside the place it is meant for: a hidden name in that folder
// (".~tovaq.<random>", with an extension when one is asked for), so nothing of
// a user's file ever lands outside the folders the program works in. The
// program holds a lock on the file while it has it; a staging file of a run
// that was killed has no lock left, and the first staging in that folder of
// a later run removes it (a kept backup of a file written in place, see
// KeptBackup.h, first goes back into its file); anything else under such a
// name (a named pipe, a link, a folder) is left alone and never waited on.
// On a file system that offers no locks the file goes unlocked, and one a
// killed run left there stays.
namespace tovaq {

class StagedFile {
public:
    // Creates the file in `folder`, opened for unbuffered writing; `suffix`
    // ("xlsx") ends its name when given.
    explicit StagedFile(const QString &folder, const QString &suffix = QString());
    // Removes the file unless it was renamed into place.
    ~StagedFile();
    StagedFile(const StagedFile &) = delete;
    StagedFile &operator=(const StagedFile &) = delete;

    bool isOpen() const { return m_file.isOpen(); }
    // The error number of a failed creation.
    int creationError() const { return m_errno; }
    QFile &file() { return m_file; }
    QString path() const { return m_file.fileName(); }

    // Flushes the bytes written, and syncs them to the disk when asked; false
    // (errno set) when a step failed. The file stays open and locked.
    bool finish(bool sync);
    // Renames the file over `target`; false (errno set) when it failed.
    bool renameTo(const QString &target);

private:
    bool openNew(const QString &name);

    QFile m_file;
    int m_errno = 0;
    bool m_renamed = false;
};

// Whether a file name is a staging file's.
bool isStagingName(const QString &name);

// Before the file `target` (a real path) of inode `inode` is written in
// place: the old bytes that a killed write in place of it kept beside it,
// under any of its names, go back into `held` (the file, open and locked by
// the caller), and their backups go. False (errno set) when they could not
// be put back.
bool putBackKilledWrites(const QString &target, ino_t inode, int held);

} // namespace tovaq
