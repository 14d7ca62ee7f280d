#pragma once

#include "OpenFileName.h"

#include "platform/TextFiles.h"
#include "platform/writer/OpenFile.h"

#include <QFileInfo>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>

namespace tovaq::test {

// Saves `bytes` to `path` in a process of its own, run as the user `become`
// makes it (the same one when not given), that is killed once `left` bytes
// of them are in the file itself: a write in place cut short. True when it
// ended so.
inline bool killedWriteOf(const QString &path, const QByteArray &bytes, qsizetype left,
                          const std::function<bool()> &become = {})
{
    const QString name = u'/' + QFileInfo(path).fileName();
    const pid_t child = fork();
    if (child == 0) {
        if (become && !become())
            _exit(1);
        const WriteSeam kill([name, left](int fd, QByteArrayView out) -> ssize_t {
            if (openFileName(fd).endsWith(name)) {
                ::write(fd, out.data(), size_t(left));
                std::raise(SIGKILL);
            }
            return ::write(fd, out.data(), size_t(out.size()));
        });
        writeBytes(path, bytes);
        _exit(0);
    }
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

} // namespace tovaq::test
