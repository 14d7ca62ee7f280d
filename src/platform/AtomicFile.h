#pragma once

#include "platform/StagedFile.h"
#include "platform/TextFiles.h"

#include <QByteArrayView>
#include <QFileDevice>
#include <QString>

#include <sys/stat.h>

#include <functional>
#include <memory>
#include <optional>

// The one way a file is written: into a staging file beside the target
// (a hidden name in the target's folder), renamed over it only when every
// byte was written (and, unless told otherwise, reached the disk). A write
// that fails part way (a full disk, a file-size limit, a name too long for
// the file system) leaves the old file as it was.
//
// The target is the real file behind every link of the path; the links stay
// links. The saved file keeps the old one's owner, group and mode. Where the
// staging file cannot be given them, or the old file has other names (hard
// links), the old file is written in place instead, its old bytes kept
// beside it until the new ones are in, and put back when they fail or the
// write was killed (see KeptBackup.h). Another program that holds such a
// file for longer than LockWaitLimit fails the save.
// A file no one may write is refused before anything is written.
namespace tovaq {

class AtomicFile {
public:
    explicit AtomicFile(const QString &path, FileSync sync = FileSync::Synced);
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;

    // Appends bytes; a failure is kept and reported by commit().
    void write(QByteArrayView bytes);
    // Renames the written file over the target; the failure, naming the
    // file, when any step failed (and then the target is untouched).
    Failure commit();
    // The error number of the step that failed, 0 when none is known.
    int errorNumber() const { return m_errno; }
    // The reason of the failure in parentheses ("（文件是只读的）"), empty
    // when none is known.
    QString failureReason() const { return m_reason; }

    // Where the bytes go: tests put a device that fails like a full disk in
    // its place. Returns the bytes written, -1 on an error.
    using DeviceWrite = std::function<qint64(QIODevice &, QByteArrayView)>;
    // Sets the device write for every AtomicFile until the returned guard
    // ends; an empty function is the plain write.
    class SeamGuard {
    public:
        explicit SeamGuard(DeviceWrite write);
        ~SeamGuard();
        SeamGuard(const SeamGuard &) = delete;
        SeamGuard &operator=(const SeamGuard &) = delete;
    };

private:
    bool fail(int errorNumber, const QString &reason);
    bool fail(int errorNumber);
    bool mayWrite();
    bool stage();
    void keepIdentity();
    bool replace();
    bool writeInPlace();
    bool keepOldBytes(int target);
    void putBack(int target);

    QString m_path;
    QString m_target; // the real file behind m_path
    FileSync m_sync;
    std::optional<struct stat> m_old; // the regular file the save replaces
    // The new bytes; for a file written in place, its old bytes.
    std::unique_ptr<StagedFile> m_staged;
    bool m_inPlace = false;
    QString m_kept;            // where the old bytes of a file written in place are kept
    QByteArray m_inPlaceBytes; // the new bytes of a file written in place
    bool m_failed = false;
    int m_errno = 0;
    QString m_reason;
};

// A file-size limit on the process (ulimit -f) would end the program with a
// signal in the middle of a write; ignored, the write fails and is reported.
void ignoreFileSizeSignal();

// The message for a file that could not be written.
QString writeFailure(const QString &path, int errorNumber = 0);
// The same with the reason given ("（文件是只读的）").
QString writeFailureWith(const QString &path, const QString &reason);
// The reason a regular file is refused before anything is written to it,
// "（文件是只读的）", when no one may write it: as the shell refuses it, even
// where the program could write it (run as an administrator). Otherwise
// nothing.
QString readOnlyReason(const struct stat &file);
// The reason of a failed write or a folder that could not be made, in
// parentheses, when the error number tells one ("（磁盘空间不足）");
// otherwise nothing.
QString writeFailureReason(int errorNumber);
// The reason a folder refused a new file: read-only when it lets no one
// write, otherwise as writeFailureReason gives it.
QString folderFailureReason(int errorNumber, const QString &folder);
// Makes a folder and those above it: nothing when it is there, otherwise the
// reason it could not be made, as writeFailureReason gives it.
std::optional<QString> makeFolder(const QString &path);

} // namespace tovaq
