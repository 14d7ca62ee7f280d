#include "platform/writer/ExtendedAttributes.h"

#include "platform/writer/OpenFile.h"

#include <QFile>

#include <sys/xattr.h>

#include <cerrno>
#include <functional>

namespace tovaq {

namespace {

// Asks a call that fills a buffer for its whole answer, growing the buffer
// while the answer grows under it.
using Fill = std::function<ssize_t(char *buffer, size_t size)>;

std::optional<QByteArray> filled(const Fill &fill)
{
    for (;;) {
        const ssize_t size = fill(nullptr, 0);
        if (size < 0)
            return std::nullopt;
        QByteArray bytes(size, Qt::Uninitialized);
        const ssize_t got = fill(bytes.data(), size_t(bytes.size()));
        if (got >= 0) {
            bytes.truncate(got);
            return bytes;
        }
        if (errno != ERANGE)
            return std::nullopt;
    }
}

bool unsupported(int error) { return error == ENOTSUP || error == ENOSYS; }

using Get = std::function<ssize_t(const char *name, char *, size_t)>;

std::optional<Attributes> attributesFrom(const Fill &list, const Get &get)
{
    const std::optional<QByteArray> names = filled(list);
    if (!names)
        return unsupported(errno) ? std::optional<Attributes>(Attributes()) : std::nullopt;
    Attributes attributes;
    for (const QByteArray &name : names->split('\0')) {
        if (name.isEmpty())
            continue;
        const std::optional<QByteArray> value =
            filled([&](char *buffer, size_t size) { return get(name.constData(), buffer, size); });
        // One removed since the list was read is gone.
        if (!value && errno == ENODATA)
            continue;
        if (!value)
            return std::nullopt;
        attributes.insert(name, *value);
    }
    return attributes;
}

} // namespace

std::optional<Attributes> attributesOf(int fd)
{
    return attributesFrom(
        [fd](char *buffer, size_t size) { return ::flistxattr(fd, buffer, size); },
        [fd](const char *name, char *buffer, size_t size) { return ::fgetxattr(fd, name, buffer, size); });
}

// A file held as a mere place has its attributes read through the name the
// system's list of open files gives it, which reaches that very file.
std::optional<Attributes> attributesOfPlace(int fd)
{
    const QByteArray file = placePath(fd);
    return attributesFrom(
        [&](char *buffer, size_t size) { return ::listxattr(file.constData(), buffer, size); },
        [&](const char *name, char *buffer, size_t size) {
            return ::getxattr(file.constData(), name, buffer, size);
        });
}

bool setAttributes(int fd, const Attributes &wanted)
{
    const std::optional<Attributes> had = attributesOf(fd);
    if (!had)
        return false;
    if (*had == wanted)
        return true;
    for (auto it = had->cbegin(); it != had->cend(); ++it)
        if (!wanted.contains(it.key()) && ::fremovexattr(fd, it.key().constData()) != 0)
            return false;
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it)
        if ((!had->contains(it.key()) || had->value(it.key()) != it.value()) &&
            ::fsetxattr(fd, it.key().constData(), it.value().constData(), size_t(it.value().size()), 0) != 0)
            return false;
    return attributesOf(fd) == wanted;
}

} // namespace tovaq
