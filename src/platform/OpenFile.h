#pragma once

#include <QByteArrayView>
#include <QString>

// A file open by its descriptor, for the steps Qt's files do not offer
// (locks, appends, copies between open files).
namespace tovaq {

// An open file, closed when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor();
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

// Writes every byte to `fd`; a short write is followed by another, which
// tells the reason. False (errno set) when a write failed.
bool writeAll(int fd, QByteArrayView bytes);

// Copies the whole file `from` to where `to` stands; false (errno set) when
// a read or a write failed.
bool copyContent(int from, int to);

// Whether `path` still names the open file `fd`: another program may have
// removed the name, or put a new file in its place by a rename.
bool sameFile(int fd, const QString &path);

} // namespace tovaq
