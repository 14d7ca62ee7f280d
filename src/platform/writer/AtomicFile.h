#pragma once

#include "platform/writer/ChangedRights.h"
#include "platform/writer/FileIdentity.h"
#include "platform/writer/FolderWalk.h"
#include "platform/writer/WriteFailure.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <sys/stat.h>

#include <memory>
#include <optional>

// The one way a file is written: into a staging file in the target's folder,
// renamed over it only when every byte was written (and, unless told
// otherwise, reached the disk). A write that fails part way (a full disk, a
// file-size limit, a name too long for the file system) leaves the old file
// as it was.
//
// The target is the real file behind every link of the path, reached as the
// folder walk reaches it (see FolderWalk.h: a stranger's link in or below a
// shared sticky folder refuses the save); the links stay links, and every
// step is taken in the folder the walk opened. The staging file is its
// maker's alone while the bytes go in and reach the disk (it has no name at
// all where the file system allows it); only then does it take the owner,
// group, mode and extended attributes (its ACL among them) the old file has
// at that moment. The file is looked at once more right before the staging
// file takes its name, and once the rename is done: a change of its rights
// made meanwhile is put on the new file too, merged with a change made to
// the new file since (see mergedRights), so the saved file ends with the
// rights the file had last; where a change at the rename gave the file to
// someone the user may not give it to, the new file takes the rest of it
// (see keptRights) and the save says whom it could not give the file to,
// and where the new file was given away since, the save says what of the
// change it lacks. Where the staging file cannot be given them before, or
// the old file has other names (hard links), the old file is written in
// place instead (see InPlaceWrite.h). A synced save is on the disk, its
// rights and its folder's new name too, before it is reported saved. A file
// no one may write, anything but a regular file (a device, a named pipe), a
// file a stranger made first in a sticky folder open to everyone, and a name
// of the shape of the program's own hidden files, which a sweep may remove,
// are refused before anything is written.
namespace tovaq {

class StagedFile;

// Whether a file's bytes reach the disk before it replaces the old file
// (the user's files), or the rename follows the write at once (the result
// files that every operation makes anew from the tables in memory: still
// whole or not there, but after a power cut possibly empty).
enum class FileSync { Synced, Unsynced };

class AtomicFile {
public:
    explicit AtomicFile(const QString &path, FileSync sync = FileSync::Synced);
    ~AtomicFile();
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

private:
    bool fail(int errorNumber, const QString &reason);
    bool fail(int errorNumber);
    bool failAtLink(const struct stat &link);
    bool lookAtFile();
    bool mayWrite();
    bool stage();
    bool staged();
    bool keepIdentityNow();
    bool keepLastRights();
    bool writeInPlaceAfterAll();
    bool replace();
    bool takeNewName();
    bool failAtRename(int errorNumber);
    bool keepRightsChangedAtTheRename();
    bool failAtLateChange(const Rights &wanted, RightsParts changed);
    bool writeInPlace();

    QString m_path;
    Folder m_folder;    // the real folder of the file behind m_path
    QByteArray m_name;  // the file's name there
    FileSync m_sync;
    std::optional<Identity> m_old; // the regular file the save replaces, as last looked at
    Descriptor m_oldPlace;         // that file, held
    // The new bytes of a staging file that has a name and went to another
    // owner, read back before, for a write in place after all.
    std::optional<QByteArray> m_ownBytes;
    // The new bytes; for a file written in place, its old bytes.
    std::unique_ptr<StagedFile> m_staged;
    bool m_new = false; // no file had the name when the save began
    bool m_inPlace = false;
    QByteArray m_inPlaceBytes; // the new bytes of a file written in place
    bool m_failed = false;
    int m_errno = 0;
    QString m_reason;
};

// Writes `bytes` to the file at `path` (a mapped path) as one AtomicFile.
Failure writeBytes(const QString &path, QByteArrayView bytes, FileSync sync = FileSync::Synced);

// A file-size limit on the process (ulimit -f) would end the program with a
// signal in the middle of a write; ignored, the write fails and is reported.
void ignoreFileSizeSignal();

// Makes a folder and those above it, walking the path as a save does (a link
// another user planted in a sticky folder leads it nowhere): nothing when it
// is there, otherwise the reason it could not be made, as writeFailureReason
// gives it, or the planted link's.
std::optional<QString> makeFolder(const QString &path);

} // namespace tovaq
