#include "platform/writer/FileLock.h"

#include "platform/writer/OpenFile.h"

#include <QByteArrayList>

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <optional>
#include <thread>

namespace tovaq {

namespace {

constexpr std::chrono::milliseconds RetryAfter{20};

// The bound of every wait, LockWaitBound unless a test set another.
std::atomic<std::chrono::milliseconds::rep> boundInForce{LockWaitBound.count()};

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

// How long a look at the system's list of locks may take. The system walks
// the list from its start for each piece of it it hands over, so a list
// that someone made long (anyone may lock their own files) is slow to read;
// a look cut short tells nothing.
constexpr std::chrono::milliseconds LookLimit{50};

// The system's list of locks, opened so that nothing else put at its path
// (a named pipe, a device, a file of another file system, bound over it in
// a mount namespace) is waited on or read: closed where it is not a regular
// file of the system's own.
Descriptor openLockList()
{
    Descriptor list(::open("/proc/locks", O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat st {};
    struct statfs fs {};
    if (!list.isOpen() || ::fstat(list.fd(), &st) != 0 || !S_ISREG(st.st_mode) ||
        ::fstatfs(list.fd(), &fs) != 0 || fs.f_type != PROC_SUPER_MAGIC)
        return Descriptor();
    return list;
}

// The locks held on the file `file`, as the system lists them (/proc/locks):
// a line each, without its place in the list, which others' locks change;
// those that wait for one left out. Each line says whose lock it is where
// the system shows that (not for an open file's record lock, nor for a
// process it does not show here). Nothing where the list cannot be read
// whole within LookLimit.
std::optional<QByteArrayList> locksHeldOn(const struct stat &file)
{
    const Descriptor list = openLockList();
    if (!list.isOpen())
        return std::nullopt;
    const auto until = std::chrono::steady_clock::now() + LookLimit;
    QByteArray text;
    char piece[65536];
    for (ssize_t n; (n = ::read(list.fd(), piece, sizeof piece)) != 0;) {
        if (n < 0 && errno != EINTR)
            return std::nullopt;
        if (n > 0)
            text.append(piece, n);
        if (std::chrono::steady_clock::now() >= until)
            return std::nullopt;
    }
    QByteArrayList held;
    for (const QByteArray &line : text.split('\n')) {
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

// Who holds the locks of a file, where that could be seen, and how far it
// has been written, as a write waiting for them sees it.
struct Holding {
    std::optional<QByteArrayList> holders;
    struct stat file;
};

Holding holdingOf(int fd)
{
    Holding holding{};
    if (::fstat(fd, &holding.file) == 0)
        holding.holders = locksHeldOn(holding.file);
    return holding;
}

// Whether the file looked at as `a` and as `b` was written in between: its
// size or the time of its last write changed, which no one who may only
// read it can change (a rename changes the time of its last change).
bool writtenSince(const struct stat &a, const struct stat &b)
{
    return a.st_size != b.st_size || a.st_mtim.tv_sec != b.st_mtim.tv_sec ||
           a.st_mtim.tv_nsec != b.st_mtim.tv_nsec;
}

// A line of the list of locks, without its place: its kind (FLOCK, POSIX,
// OFDLCK), ADVISORY, READ or WRITE, and whose it is, the holder's process
// (-1 for an open file's record lock, 0 for a process not shown here).
QByteArrayList fieldsOf(const QByteArray &line) { return line.split(' '); }

// Whether the lock of the line `line` is a write lock whose holder the list
// shows. Anyone who may open the file may lock it as a whole for writing.
bool shownWriter(const QByteArray &line)
{
    const QByteArrayList fields = fieldsOf(line);
    return fields.size() > 3 && fields[2] == "WRITE" && fields[3].toLongLong() > 0;
}

// Whether the lock of the line `line` is a record lock for writing, which
// only a program that opened the file to write it may hold.
bool recordWriter(const QByteArray &line)
{
    const QByteArrayList fields = fieldsOf(line);
    return fields.size() > 2 && (fields[0] == "POSIX" || fields[0] == "OFDLCK") && fields[2] == "WRITE";
}

// Whether the holders `holding` show a writer to wait for.
bool showsWriter(const Holding &holding)
{
    return holding.holders && std::any_of(holding.holders->cbegin(), holding.holders->cend(), shownWriter);
}

// Whether another writer took its turn between `then` and `now`: every
// write lock whose holder was shown then was let go, a program that opened
// the file to write it holds a record lock on it now, and the file was
// written meanwhile. Programs that only read it, taking turns at it, take
// none, nor does one that keeps it, whatever it does with its other locks
// and whoever else writes the file.
bool turnTaken(const Holding &then, const Holding &now)
{
    if (!showsWriter(then) || !now.holders)
        return false;
    const auto held = [&now](const QByteArray &line) { return now.holders->contains(line); };
    return std::none_of(then.holders->cbegin(), then.holders->cend(),
                        [&](const QByteArray &line) { return shownWriter(line) && held(line); }) &&
           std::any_of(now.holders->cbegin(), now.holders->cend(), recordWriter) &&
           writtenSince(then.file, now.file);
}

} // namespace

// The file is tried before anything is looked at, so a free file is taken
// at once however long the list of locks is. The wait goes on while other
// writers take turns at the file (each adding a line, on a slow disk), so a
// line waits its turn; it ends once none has for LockWaitLimit since the
// wait began or the last turn, over every file it waited for, and in any
// case once the bound in force has passed since it began: a program that
// keeps the file with a lock the list shows as no one's, while others who
// may only read it take turns at it, looks like writers taking turns. Where
// the list cannot be read, or does not show the file's writers, no turn is
// seen, and the wait ends after LockWaitLimit.
bool lockFile(int fd, LockWait &wait)
{
    if (lockBoth(fd))
        return true;
    const auto start = std::chrono::steady_clock::now();
    if (!wait.began)
        wait.began = start;
    if (!wait.since)
        wait.since = start;
    const std::chrono::milliseconds bound{boundInForce.load()};
    Holding since = holdingOf(fd);
    for (;;) {
        std::this_thread::sleep_for(RetryAfter);
        if (lockBoth(fd))
            return true;
        const Holding now = holdingOf(fd);
        const auto at = std::chrono::steady_clock::now();
        const bool turn = turnTaken(since, now);
        if (turn || !showsWriter(since))
            since = now;
        if (turn)
            wait.since = at;
        if (at - *wait.since >= LockWaitLimit || at - *wait.began >= bound) {
            errno = EWOULDBLOCK;
            return false;
        }
    }
}

bool lockFile(int fd)
{
    LockWait wait;
    return lockFile(fd, wait);
}

LockWaitBoundSeam::LockWaitBoundSeam(std::chrono::milliseconds bound)
    : m_before(boundInForce.exchange(bound.count()))
{
}

LockWaitBoundSeam::~LockWaitBoundSeam() { boundInForce.store(m_before.count()); }

} // namespace tovaq
