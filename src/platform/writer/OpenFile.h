#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <sys/stat.h>
#include <sys/types.h>

#include <functional>
#include <optional>
#include <utility>

// A file open by its descriptor, for the steps Qt's files do not offer
// (locks, appends, copies between open files).
namespace tovaq {

// An open file, closed when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor();
    Descriptor(Descriptor &&other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Descriptor &operator=(Descriptor &&other) noexcept;
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int fd() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }
    // Gives the file up to whoever closes it next.
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

// Writes every byte to `fd`; a short write is followed by another, which
// tells the reason. False (errno set) when a write failed. Every byte the
// program writes to a file goes through here.
bool writeAll(int fd, QByteArrayView bytes);

// Copies the whole file `from` to where `to` stands; false (errno set) when
// a read or a write failed.
bool copyContent(int from, int to);

// A digest of all the open file `fd` holds, read from its start without
// moving its offset; nothing when it could not be read.
std::optional<QByteArray> digestOf(int fd);
// The digest of `bytes`, as digestOf gives it of a file that holds them.
QByteArray digestOf(QByteArrayView bytes);

// Whether `name` in the open folder `folder` still names the open file
// `fd`, itself and not through a link: another program may have removed the
// name, or put a new file in its place by a rename.
bool sameFile(int fd, int folder, const QByteArray &name);

// The name the system gives the open file `fd` in its list of open files
// (/proc/self/fd/<fd>): opening it, or reading its attributes, reaches that
// very file, whatever has since become of its names.
QByteArray placePath(int fd);

// What openRegular does where the system's list of open files (/proc) is
// missing, so a place cannot be opened: opens the name again, without
// waiting on a pipe, and keeps it only when it is the file looked at (a
// device or a pipe put in its place at that instant is opened, and let go);
// or leaves the name alone (errno ENOSYS).
enum class WithoutPlaces { OpenAgain, LeaveAlone };

// The regular file `name` of the open folder `folder` (no link followed),
// opened with `flags` (O_RDONLY, O_RDWR, O_WRONLY | O_APPEND) only once it is
// known to be one: it is first taken as a mere place, which opens no device
// and waits on no pipe, looked at, and then opened through that very place,
// so the file opened is the one looked at. `st` gets what was looked at,
// when it could be. Closed (errno set, EINVAL for anything but a regular
// file) when it is not one or could not be opened.
Descriptor openRegular(int folder, const QByteArray &name, int flags, struct stat *st = nullptr,
                       WithoutPlaces without = WithoutPlaces::OpenAgain);

// Syncs the open folder `folder` (open to be read, or held as a mere place),
// so the names made or changed in it are on the disk; false (errno set)
// when it could not. Where the folder may not be read (one its user may
// write but not read) or not synced alone, an open file `there` on its file
// system, when given, has the whole file system synced instead.
bool syncFolder(int folder, int there = -1);

// Where writeAll's bytes go: tests put a write that fails like a full disk,
// or ends the program part way, in its place. Returns the bytes written, -1
// (errno set) on an error.
using DescriptorWrite = std::function<ssize_t(int fd, QByteArrayView bytes)>;
// Sets the write for every writeAll until the guard ends; an empty function
// is the plain write.
class WriteSeam {
public:
    explicit WriteSeam(DescriptorWrite write);
    ~WriteSeam();
    WriteSeam(const WriteSeam &) = delete;
    WriteSeam &operator=(const WriteSeam &) = delete;
};

} // namespace tovaq
