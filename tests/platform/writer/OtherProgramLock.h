#pragma once

#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>

namespace tovaq::test {

// The ways other programs lock a file they write.
enum class LockKind { WholeExclusive, WholeShared, Record, RecordRead };

// Another program, a process of its own, that opens a file and locks it one
// way. It holds the lock until this object goes or, given a step, runs that
// step on the file under the lock once `holdMs` have passed, and ends.
class OtherProgramLock {
public:
    OtherProgramLock(const QString &path, LockKind kind, std::function<void(int fd)> step = {},
                     int holdMs = 0)
    {
        // The child of a program with threads calls nothing that may wait on
        // a lock another thread held at the fork.
        const QByteArray name = QFile::encodeName(path);
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        m_child = fork();
        if (m_child == 0) {
            ::close(ready[0]);
            const int fd = ::open(name.constData(), O_RDWR);
            if (fd < 0 || !lock(fd, kind) || ::write(ready[1], "!", 1) != 1)
                _exit(1);
            if (!step) {
                // Until it is ended.
                for (;;)
                    ::pause();
            }
            ::usleep(useconds_t(holdMs) * 1000);
            step(fd);
            _exit(0);
        }
        ::close(ready[1]);
        m_ends = !step;
        char byte = 0;
        m_holding = ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
    }
    ~OtherProgramLock()
    {
        if (m_child <= 0)
            return;
        if (m_ends)
            ::kill(m_child, SIGKILL);
        ::waitpid(m_child, nullptr, 0);
    }
    OtherProgramLock(const OtherProgramLock &) = delete;
    OtherProgramLock &operator=(const OtherProgramLock &) = delete;

    // Whether the lock is held (or was, for a program with a step).
    bool holding() const { return m_holding; }

private:
    static bool lock(int fd, LockKind kind)
    {
        struct flock all {};
        all.l_whence = SEEK_SET;
        switch (kind) {
        case LockKind::WholeExclusive: return ::flock(fd, LOCK_EX) == 0;
        case LockKind::WholeShared: return ::flock(fd, LOCK_SH) == 0;
        case LockKind::Record: return ::lockf(fd, F_LOCK, 0) == 0;
        case LockKind::RecordRead: all.l_type = F_RDLCK; return ::fcntl(fd, F_SETLKW, &all) == 0;
        }
        return false;
    }

    pid_t m_child = -1;
    bool m_ends = false; // ended by this one rather than by its step
    bool m_holding = false;
};

} // namespace tovaq::test
