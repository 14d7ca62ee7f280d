#pragma once

#include <QFile>
#include <QString>

#include <unistd.h>

namespace tovaq::test {

// The path the open file `fd` was opened under, as the system keeps it; a
// name removed since still shows (without the system's " (deleted)").
inline QString openFileName(int fd)
{
    char text[4096];
    const ssize_t n =
        ::readlink(QByteArray("/proc/self/fd/" + QByteArray::number(fd)).constData(), text, sizeof text);
    QString name = n > 0 ? QFile::decodeName(QByteArray(text, n)) : QString();
    if (name.endsWith(QStringLiteral(" (deleted)")))
        name.chop(10);
    return name;
}

} // namespace tovaq::test
