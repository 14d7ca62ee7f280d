#pragma once

#include <QString>

#include <functional>

// Stand-ins for some of the C library's file calls in this binary: each
// calls the real one, unless a test sets how it fails or a step to run
// before it.
namespace tovaq::test {

// Set, every flock fails with it, as on a file system that offers no locks.
extern int flockFailure;
// Set, runs before each flock, with the file it locks: another program's
// step at that moment.
extern std::function<void(int fd)> beforeFlock;
// Set, runs before each unlink (unlinkat too), with the name it removes.
extern std::function<void(const QString &path)> beforeUnlink;
// Set, hears each step that puts a file or a name on the disk, as it is
// taken: "writeout <path>" (sync_file_range), "fsync <path>", "syncfs
// <path>", "rename <from> <to>" (renameat and renameat2 too), "link <from>
// <to>" (linkat) and "unlink <path>" (unlinkat too), paths as the program
// gave them, a name given within a folder open as a descriptor after that
// folder's path, and an open file as the system names it.
extern std::function<void(const QString &step)> fileStep;
// Set, every renameat2 fails with it: EINVAL as on a file system without a
// rename that never replaces (NFS).
extern int renameat2Failure;
// Set, every file made without a name (O_TMPFILE) fails with it: EOPNOTSUPP
// as on a file system that offers none (NFS, SMB).
extern int unnamedFileFailure;
// Set, every fsync of a folder fails with it, as on a failing disk.
extern int folderSyncFailure;
// Set, every fsync of a file that is not a folder fails with it: ESTALE as
// on a network file that went stale.
extern int fileSyncFailure;
// Set, every renameat fails with it: EXDEV, EBUSY, ESTALE as a file system
// answers a rename it refuses.
extern int renameFailure;
// Set, every open (openat too) to append (O_APPEND) fails with it.
extern int appendOpenFailure;
// Set, runs after each change of an open file's rights (fchmod, fchown,
// fsetxattr, fremovexattr), with the file: another program's moment to try
// it, or a slow file system.
extern std::function<void(int fd)> afterRightsChange;
// Set, runs after each rename that was taken (renameat and renameat2), with
// the name the file took: another program's step right after it.
extern std::function<void(const QString &to)> afterRename;

} // namespace tovaq::test
