#include "platform/writer/FileLock.h"

#include <QByteArrayList>
#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cerrno>
#include <thread>

namespace tovaq {

namespace {

constexpr std::chrono::milliseconds RetryAfter{20};

enum class Lock { Held, Busy, Unsupported };

Lock wholeFileLock(int fd)
{
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return Lock::Held;
        if (errno != EINTR)
            return errno == EWOULDBLOCK ? Lock::Busy : Lock::Unsupported;
    }
}

// A write lock on every byte of the file, now and as it grows.
struct flock wholeRecord()
{
    struct flock all {};
    all.l_type = F_WRLCK;
    all.l_whence = SEEK_SET;
    return all;
}

Lock recordLock(int fd)
{
    struct flock all = wholeRecord();
    for (;;) {
        if (::fcntl(fd, F_OFD_SETLK, &all) == 0)
            return Lock::Held;
        if (errno != EINTR)
            return errno == EAGAIN || errno == EACCES ? Lock::Busy : Lock::Unsupported;
    }
}

// Whether another program holds a record lock on the file, looked at without
// taking one.
bool recordLockHeld(int fd)
{
    struct flock all = wholeRecord();
    return ::fcntl(fd, F_OFD_GETLK, &all) == 0 && all.l_type != F_UNLCK;
}

// Both locks or, while another program holds one, neither: a program that
// takes them the other way round is never kept waiting on this one. While
// a record lock is seen held, the whole file's is not even taken for a
// moment, so the list of the file's locks that other writers watch stays
// as its holders left it.
bool lockBoth(int fd)
{
    if (recordLockHeld(fd))
        return false;
    const Lock whole = wholeFileLock(fd);
    if (whole == Lock::Busy)
        return false;
    if (recordLock(fd) != Lock::Busy)
        return true;
    if (whole == Lock::Held)
        ::flock(fd, LOCK_UN);
    return false;
}

// Whether the field `field` of a line of the system's list of locks names
// the file `file`: its device's major and minor numbers in hexadecimal,
// then its inode's number.
bool namesFile(const QByteArray &field, const struct stat &file)
{
    const QByteArrayList parts = field.split(':');
    bool device = false, number = false, inode = false;
    return parts.size() == 3 && parts[0].toUInt(&device, 16) == major(file.st_dev) &&
           parts[1].toUInt(&number, 16) == minor(file.st_dev) &&
           parts[2].toULongLong(&inode) == file.st_ino && device && number && inode;
}

// The locks held on the file `file`, as the system lists them (/proc/locks):
// a line each, without its place in the list, which others' locks change;
// those that wait for one left out. Each line says whose lock it is where
// the system shows that (not for an open file's record lock). Empty where
// the list cannot be read.
QByteArrayList locksHeldOn(const struct stat &file)
{
    QFile list(QStringLiteral("/proc/locks"));
    if (!list.open(QIODevice::ReadOnly))
        return {};
    QByteArrayList held;
    for (const QByteArray &line : list.readAll().split('\n')) {
        const QByteArrayList fields = line.simplified().split(' ');
        if (fields.size() < 2 || fields[1] == "->")
            continue;
        if (std::any_of(fields.cbegin(), fields.cend(),
                        [&](const QByteArray &field) { return namesFile(field, file); }))
            held << fields.mid(1).join(' ');
    }
    std::sort(held.begin(), held.end());
    return held;
}

// Who holds the locks of a file, and how far it has been written, as a
// write waiting for them sees it.
struct Holding {
    QByteArrayList holders;
    struct stat file;
};

Holding holdingOf(int fd)
{
    Holding holding{};
    if (::fstat(fd, &holding.file) == 0)
        holding.holders = locksHeldOn(holding.file);
    return holding;
}

// Whether the file looked at as `a` and as `b` was written in between.
bool writtenSince(const struct stat &a, const struct stat &b)
{
    const auto same = [](const timespec &x, const timespec &y) {
        return x.tv_sec == y.tv_sec && x.tv_nsec == y.tv_nsec;
    };
    return a.st_size != b.st_size || !same(a.st_mtim, b.st_mtim) || !same(a.st_ctim, b.st_ctim);
}

// Whether another writer took its turn between `then` and `now`: the locks
// changed hands, and the file was written meanwhile. Programs that only
// read it, taking turns at it, take none, nor does one that keeps it.
bool turnTaken(const Holding &then, const Holding &now)
{
    return now.holders != then.holders && writtenSince(then.file, now.file);
}

} // namespace

// The wait goes on while other writers take turns at the file (each adding
// a line, on a slow disk), so a line waits its turn; it ends once none has
// for LockWaitLimit. Where the system's list of locks cannot be read, or
// does not show the file, no turn is seen, and the wait ends after
// LockWaitLimit.
bool lockFile(int fd)
{
    Holding since = holdingOf(fd);
    auto waited = std::chrono::steady_clock::now();
    while (!lockBoth(fd)) {
        const Holding now = holdingOf(fd);
        const auto at = std::chrono::steady_clock::now();
        if (turnTaken(since, now)) {
            since = now;
            waited = at;
        } else if (at - waited >= LockWaitLimit) {
            errno = EWOULDBLOCK;
            return false;
        }
        std::this_thread::sleep_for(RetryAfter);
    }
    return true;
}

} // namespace tovaq
