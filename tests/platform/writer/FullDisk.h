#pragma once

#include "OpenFileName.h"

#include "platform/writer/OpenFile.h"

#include <QString>

#include <cerrno>
#include <memory>

namespace tovaq::test {

enum class FullDisk { Once, Stays };

// A disk that fills after four bytes of the file `name` itself: once, as
// when cutting the file gives its room back, or for good.
inline DescriptorWrite fullAfterFourBytesOf(const QString &name, FullDisk full = FullDisk::Once)
{
    auto filled = std::make_shared<bool>(false);
    return [name, full, filled](int fd, QByteArrayView bytes) -> ssize_t {
        if (!openFileName(fd).endsWith(u'/' + name) || (*filled && full == FullDisk::Once))
            return ::write(fd, bytes.data(), bytes.size());
        *filled = true;
        if (bytes.size() > 4)
            ::write(fd, bytes.data(), 4);
        errno = ENOSPC;
        return -1;
    };
}

} // namespace tovaq::test
