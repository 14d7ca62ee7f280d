#include "SystemCalls.h"

#include "OpenFileName.h"
#include "support/OpenAt.h"

#include <QFile>

#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>

namespace tovaq::test {

// flockFailure and the other failure codes read in this file let the real call run while they are
// zero; any other value becomes errno for a -1 return.
int flockFailure = 0;
std::function<void(int fd)> beforeFlock;
std::function<void(const QString &path)> beforeUnlink;
std::function<void(const QString &step)> fileStep;
int renameat2Failure = 0;
int unnamedFileFailure = 0;
int folderSyncFailure = 0;
int fileSyncFailure = 0;
int renameFailure = 0;
int appendOpenFailure = 0;
std::function<void(int fd)> afterRightsChange;
std::function<void(const QString &to)> afterRename;

} // namespace tovaq::test

namespace {

template <class Call> Call real(const char *name) { return reinterpret_cast<Call>(dlsym(RTLD_NEXT, name)); }

// The report is built only while fileStep is set, and an empty second path is left out:
// tell("fsync", "/d/f") reports "fsync /d/f".
void tell(const char *what, const QString &first, const QString &second = QString())
{
    using tovaq::test::fileStep;
    if (fileStep)
        fileStep(QString::fromLatin1(what) + u' ' + first + (second.isEmpty() ? QString() : u' ' + second));
}

QString decoded(const char *path) { return QFile::decodeName(path); }

// The path of the name `name` within the folder open as `folder` (the
// working folder for AT_FDCWD); an empty name stands for the open file
// itself.
QString pathAt(int folder, const char *name)
{
    // A relative name under AT_FDCWD is returned as given and is not resolved against the working
    // folder. For example, pathAt(AT_FDCWD, "a") gives "a", while a descriptor open on /d with
    // name "a" gives "/d/a".
    const QString given = decoded(name);
    if (given.startsWith(u'/') || (folder == AT_FDCWD && !given.isEmpty()))
        return given;
    const QString open = tovaq::test::openFileName(folder);
    return given.isEmpty() ? open : open + u'/' + given;
}

// The result of a rename to `to`, once the test has heard of one taken.
int renamed(int result, const QString &to)
{
    // errno is saved and restored, so any call the hook makes cannot change the errno that the
    // caller reads after the rename.
    const int error = errno;
    if (result == 0 && tovaq::test::afterRename)
        tovaq::test::afterRename(to);
    errno = error;
    return result;
}

// Whether an open with `flags` is to fail as the test set, errno set.
bool failsToAppend(int flags)
{
    using tovaq::test::appendOpenFailure;
    // Only opens with O_APPEND are failed; every other open passes through even while a code is
    // set.
    if (!appendOpenFailure || !(flags & O_APPEND))
        return false;
    errno = appendOpenFailure;
    return true;
}

// The result of a change of the rights of `fd`, once the test has heard of it.
int rightsChanged(int fd, int result)
{
    // The hook runs whether or not the change succeeded, and the call's own errno is kept for the
    // caller.
    const int error = errno;
    if (tovaq::test::afterRightsChange)
        tovaq::test::afterRightsChange(fd);
    errno = error;
    return result;
}

} // namespace

extern "C" int flock(int fd, int operation) noexcept
{
    using namespace tovaq::test;
    // The hook runs before the failure check, so it sees the descriptor even for a flock that is
    // set to fail.
    if (beforeFlock)
        beforeFlock(fd);
    if (flockFailure) {
        errno = flockFailure;
        return -1;
    }
    static const auto call = real<int (*)(int, int)>("flock");
    return call(fd, operation);
}

extern "C" int unlink(const char *path) noexcept
{
    using namespace tovaq::test;
    // beforeUnlink runs before the step is reported and before the real removal, so a hook can
    // change the folder first.
    if (beforeUnlink)
        beforeUnlink(decoded(path));
    tell("unlink", decoded(path));
    static const auto call = real<int (*)(const char *)>("unlink");
    return call(path);
}

extern "C" int fsync(int fd)
{
    using namespace tovaq::test;
    tell("fsync", openFileName(fd));
    struct stat st;
    // If fstat fails, the code is 0, so the real fsync runs and reports its own error. Otherwise a
    // folder takes folderSyncFailure and any other file takes fileSyncFailure. The step was
    // already reported above, so failed syncs still appear in the step list.
    const int failure = ::fstat(fd, &st) != 0 ? 0 : S_ISDIR(st.st_mode) ? folderSyncFailure : fileSyncFailure;
    if (failure) {
        errno = failure;
        return -1;
    }
    static const auto call = real<int (*)(int)>("fsync");
    return call(fd);
}

extern "C" int sync_file_range(int fd, off64_t offset, off64_t bytes, unsigned int flags)
{
    tell("writeout", tovaq::test::openFileName(fd));
    static const auto call = real<int (*)(int, off64_t, off64_t, unsigned int)>("sync_file_range");
    return call(fd, offset, bytes, flags);
}

extern "C" int syncfs(int fd) noexcept
{
    tell("syncfs", tovaq::test::openFileName(fd));
    static const auto call = real<int (*)(int)>("syncfs");
    return call(fd);
}

extern "C" int rename(const char *from, const char *to) noexcept
{
    // Plain rename is only reported; it has neither a failure code nor an afterRename call.
    tell("rename", decoded(from), decoded(to));
    static const auto call = real<int (*)(const char *, const char *)>("rename");
    return call(from, to);
}

extern "C" int renameat(int fromFolder, const char *from, int toFolder, const char *to) noexcept
{
    using tovaq::test::renameFailure;
    // The target is worked out before the call, because the same path goes to afterRename. The
    // step is reported before the failure check, so refused renames still show up.
    const QString target = pathAt(toFolder, to);
    tell("rename", pathAt(fromFolder, from), target);
    if (renameFailure) {
        errno = renameFailure;
        return -1;
    }
    static const auto call = real<int (*)(int, const char *, int, const char *)>("renameat");
    // renamed passes the real result through and calls afterRename only on success.
    return renamed(call(fromFolder, from, toFolder, to), target);
}

extern "C" int renameat2(int fromFolder, const char *from, int toFolder, const char *to,
                         unsigned int flags) noexcept
{
    using tovaq::test::renameat2Failure;
    const QString target = pathAt(toFolder, to);
    tell("rename", pathAt(fromFolder, from), target);
    if (renameat2Failure) {
        errno = renameat2Failure;
        return -1;
    }
    static const auto call = real<int (*)(int, const char *, int, const char *, unsigned int)>("renameat2");
    return renamed(call(fromFolder, from, toFolder, to, flags), target);
}

extern "C" int linkat(int fromFolder, const char *from, int toFolder, const char *to, int flags) noexcept
{
    tell("link", pathAt(fromFolder, from), pathAt(toFolder, to));
    static const auto call = real<int (*)(int, const char *, int, const char *, int)>("linkat");
    return call(fromFolder, from, toFolder, to, flags);
}

extern "C" int openat(int folder, const char *name, int flags, ...)
{
    // The check comes before va_start, so a failed append open never reads the optional mode.
    if (failsToAppend(flags))
        return -1;
    va_list rest;
    va_start(rest, flags);
    // The variadic list and unnamedFileFailure are handed on to openAtUnless, which makes the
    // open.
    const int fd = tovaq::test::openAtUnless(tovaq::test::unnamedFileFailure, folder, name, flags, rest);
    va_end(rest);
    return fd;
}

extern "C" int open(const char *path, int flags, ...)
{
    if (failsToAppend(flags))
        return -1;
    va_list rest;
    va_start(rest, flags);
    // open takes a third argument only with O_CREAT or O_TMPFILE, so reading it otherwise would
    // read past what the caller passed; 0 is forwarded instead.
    const mode_t mode = (flags & (O_CREAT | __O_TMPFILE)) ? va_arg(rest, mode_t) : 0;
    va_end(rest);
    static const auto call = real<int (*)(const char *, int, ...)>("open");
    return call(path, flags, mode);
}

extern "C" int unlinkat(int folder, const char *name, int flags) noexcept
{
    using namespace tovaq::test;
    // A folder's removal is no file's.
    if (!(flags & AT_REMOVEDIR)) {
        // Only the removal of a file is passed to beforeUnlink and reported.
        const QString path = pathAt(folder, name);
        if (beforeUnlink)
            beforeUnlink(path);
        tell("unlink", path);
    }
    static const auto call = real<int (*)(int, const char *, int)>("unlinkat");
    return call(folder, name, flags);
}

extern "C" int fchmod(int fd, mode_t mode) noexcept
{
    static const auto call = real<int (*)(int, mode_t)>("fchmod");
    // The real call is an argument, so it runs first, and the hook then sees the changed rights.
    return rightsChanged(fd, call(fd, mode));
}

extern "C" int fchown(int fd, uid_t owner, gid_t group) noexcept
{
    static const auto call = real<int (*)(int, uid_t, gid_t)>("fchown");
    return rightsChanged(fd, call(fd, owner, group));
}

extern "C" int fsetxattr(int fd, const char *name, const void *value, size_t size, int flags) noexcept
{
    static const auto call = real<int (*)(int, const char *, const void *, size_t, int)>("fsetxattr");
    return rightsChanged(fd, call(fd, name, value, size, flags));
}

extern "C" int fremovexattr(int fd, const char *name) noexcept
{
    static const auto call = real<int (*)(int, const char *)>("fremovexattr");
    return rightsChanged(fd, call(fd, name));
}
