#include "platform/writer/InPlaceWrite.h"

#include "platform/writer/CopyAccess.h"
#include "platform/writer/FileLock.h"
#include "platform/writer/FolderSweep.h"
#include "platform/writer/FolderWalk.h"
#include "platform/writer/HiddenNames.h"
#include "platform/writer/NewFile.h"
#include "platform/writer/OpenFile.h"
#include "platform/writer/RunPrivileges.h"
#include "platform/writer/StagedFile.h"
#include "platform/writer/WriteFailure.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tovaq {

namespace {

// The old bytes of the open file `fd` into the staging file, synced when
// asked; then, with the rights of those who could open the file, under a
// kept copy's name, which takes a new token until it finds one no file has:
// no one who watches the folder foresees it, and a name taken first costs
// one more try. That name, empty (errno set) when a step failed.
QByteArray keepOldBytes(int fd, const Folder &folder, const QByteArray &name, StagedFile &staged, bool sync)
{
    if (!copyContent(fd, staged.handle()) || !staged.finish(sync) || !giveCopyAccess(staged.handle(), fd))
        return QByteArray();
    const qsizetype longest = longestName(folder.fd());
    const NewFile named = staged.nameFreely([&](int) { return keptFileName(name, longest); });
    if (named.path.isEmpty())
        return QByteArray();
    if (!sync || syncFolder(folder.fd(), fd))
        return named.name;
    // The file is not written, so the copy must not stay to say it was cut short.
    const int error = errno;
    ::unlinkat(folder.fd(), named.name.constData(), 0);
    errno = error;
    return QByteArray();
}

// Removes the kept copy once its file no longer needs it; synced, so that a
// power cut after the save does not bring it back as the copy of a write
// that was cut short. False (errno set) when the folder could not be synced.
bool dropKept(const Folder &folder, const QByteArray &kept, int fd, bool sync)
{
    ::unlinkat(folder.fd(), kept.constData(), 0);
    return !sync || syncFolder(folder.fd(), fd);
}

bool cut(int fd) { return ::ftruncate(fd, 0) == 0 && ::lseek(fd, 0, SEEK_SET) == 0; }

// Writes `bytes` over the open file `fd`, puts back what running it gave
// (`privileges`) that the write took away, and syncs them when asked.
bool overwrite(int fd, QByteArrayView bytes, const RunPrivileges &privileges, bool sync)
{
    const auto holdsOurs = [fd, bytes] { return digestOf(fd) == digestOf(bytes); };
    return cut(fd) && writeAll(fd, bytes) && putBackRunPrivileges(fd, privileges, holdsOurs) &&
           (!sync || ::fsync(fd) == 0);
}

InPlaceResult failed(int error, const QString &reason) { return {false, error, reason}; }

InPlaceResult failed(int error) { return failed(error, writeFailureReason(error)); }

// After a write that failed part way: the old bytes back into the file
// written, or, where even they cannot go back, the kept copy where the user
// sees it. The reason names where the old bytes are when they are not back.
QString putBack(int fd, const Folder &folder, const QByteArray &kept, const QByteArray &name, StagedFile &staged,
                const RunPrivileges &privileges, const std::optional<QByteArray> &oldDigest, int error)
{
    const bool back = cut(fd) && copyContent(staged.handle(), fd);
    // Where what running it gave cannot go back, its old bytes are back all
    // the same.
    if (back)
        putBackRunPrivileges(fd, privileges, [&] { return oldDigest && digestOf(fd) == oldDigest; });
    if (back && ::fsync(fd) == 0) {
        dropKept(folder, kept, fd, true);
        return writeFailureReason(error);
    }
    const QString shown = revealCopy(folder, kept, name);
    return writeFailureReason(error) +
           QStringLiteral("；文件原来的内容留在了 %1").arg(shown.isEmpty() ? folder.shownFilePath(kept) : shown);
}

} // namespace

InPlaceResult writeInPlace(const Folder &folder, const QByteArray &name, QByteArrayView bytes,
                           StagedFile &staged, bool sync)
{
    if (keptFileName(name, longestName(folder.fd())).isEmpty())
        return failed(ENAMETOOLONG);
    // The file is the regular one that was looked at, or nothing is written:
    // no link is followed, no device opened, nothing waits on a named pipe,
    // and nothing goes into a stranger's file.
    struct stat st {};
    errno = 0;
    const Descriptor file = openRegular(folder.fd(), name, O_RDWR, &st);
    const int error = errno;
    if (S_ISLNK(st.st_mode))
        return failed(EAGAIN, linkInNameReason(folder, name, st));
    if (const QString refused = refusalReason(st); st.st_mode && !refused.isEmpty())
        return failed(0, refused);
    if (!file.isOpen() && error == ENOENT)
        return failed(error, QStringLiteral("（保存时文件被移走或删除了）"));
    if (!file.isOpen())
        return failed(error);
    if (const QString refused = strangersFileReason(folder.fd(), st, folder.shownFilePath(name));
        !refused.isEmpty())
        return failed(EPERM, refused);
    // Two windows writing one file in place take turns, as does any program
    // that locks the file while it writes it.
    if (!lockFile(file.fd()))
        return failed(errno);
    const QByteArray kept = keepOldBytes(file.fd(), folder, name, staged, sync);
    if (kept.isEmpty())
        return failed(errno);
    // Looked at right before the write, which may take them away; and what
    // the file held, where the copy that goes back after a failure must be
    // told from bytes another wrote into it.
    const RunPrivileges privileges = runPrivilegesOf(file.fd());
    const std::optional<QByteArray> oldDigest = privileges.any() ? digestOf(file.fd()) : std::nullopt;
    if (overwrite(file.fd(), bytes, privileges, sync)) {
        if (dropKept(folder, kept, file.fd(), sync))
            return {};
        return failed(errno, folderNotSyncedReason());
    }
    const int writeError = errno;
    return failed(writeError, putBack(file.fd(), folder, kept, name, staged, privileges, oldDigest, writeError));
}

} // namespace tovaq
