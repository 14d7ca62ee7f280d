#pragma once

#include "platform/StagedFile.h"
#include "platform/TextFiles.h"

#include <QByteArrayView>
#include <QFileDevice>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// The one way a file is written: into a staging file beside the target
// (a hidden name in the target's folder), renamed over it only when every
// byte was written (and, unless told otherwise, reached the disk). A write
// that fails part way (a full disk, a file-size limit, a name too long for
// the file system) leaves the old file as it was.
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
    bool fail(int errorNumber);
    bool rename();

    QString m_path;
    QString m_target; // m_path, or the file a link at m_path points to
    FileSync m_sync;
    std::unique_ptr<StagedFile> m_staged;
    bool m_failed = false;
    int m_errno = 0;
};

// A file-size limit on the process (ulimit -f) would end the program with a
// signal in the middle of a write; ignored, the write fails and is reported.
void ignoreFileSizeSignal();

// The message for a file that could not be written.
QString writeFailure(const QString &path, int errorNumber = 0);
// The reason of a failed write or a folder that could not be made, in
// parentheses, when the error number tells one ("（磁盘空间不足）");
// otherwise nothing.
QString writeFailureReason(int errorNumber);
// Makes a folder and those above it: nothing when it is there, otherwise the
// reason it could not be made, as writeFailureReason gives it.
std::optional<QString> makeFolder(const QString &path);

} // namespace tovaq
