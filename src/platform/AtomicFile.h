#pragma once

#include "platform/TextFiles.h"

#include <QByteArrayView>
#include <QFileDevice>
#include <QString>

#include <functional>
#include <memory>

// The one way a file is written: into a temporary file beside the target,
// renamed over it only when every byte was written (and, unless told
// otherwise, reached the disk). A write that fails
// part way (a full disk, a file-size limit) leaves the old file as it was.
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
    Failure commitUnsynced();

    QString m_path;
    std::unique_ptr<QFileDevice> m_file;
    bool m_failed = false;
    int m_errno = 0;
};

// A file-size limit on the process (ulimit -f) would end the program with a
// signal in the middle of a write; ignored, the write fails and is reported.
void ignoreFileSizeSignal();

// The message for a file that could not be written.
QString writeFailure(const QString &path, int errorNumber = 0);

} // namespace tovaq
