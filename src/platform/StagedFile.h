#pragma once

#include "platform/OpenFile.h"

#include <QFile>
#include <QLatin1String>
#include <QSet>
#include <QString>

#include <mutex>

// A file made beside the place it is meant for: a hidden name in that folder
// (".~tovaq.<random>", with an extension when one is asked for), so nothing of
// a user's file ever lands outside the folders the program works in. The
// program holds a lock on the file while it has it; a staging file of a run
// that was killed has no lock left, and the first staging in that folder of
// a later run removes it; anything else under such a name (a named pipe, a
// link, a folder) is left alone and never waited on. On a file system that
// offers no locks the file goes unlocked, and one a killed run left there
// stays.
namespace tovaq {

// How every hidden file of the program's begins.
inline constexpr QLatin1String StagingPrefix(".~tovaq.");

class StagedFile {
public:
    // Creates the file in `folder`, opened unbuffered for writing and reading
    // back; `suffix` ("xlsx") ends its name when given.
    explicit StagedFile(const QString &folder, const QString &suffix = QString());
    // Removes the file unless it was renamed into place.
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

private:
    bool openNew(const QString &name);

    QFile m_file;
    int m_errno = 0;
    bool m_renamed = false;
};

// Whether a file name is one of the program's hidden files.
bool isStagingName(const QString &name);

// The file `path`, with a hidden name of the program's, opened and locked
// when a run that was killed left it there: a regular file that no run
// holds, taken without waiting. Closed when it is not (a link, a named pipe,
// a folder, a file a running program holds, or a file system without
// locks).
Descriptor claimLeftOver(const QString &path);

// Folders a step has been taken in once this run, the first time each is
// asked for; saves run on worker threads too.
class FoldersOnce {
public:
    bool firstTime(const QString &folder);

private:
    std::mutex m_lock;
    QSet<QString> m_done;
};

} // namespace tovaq
