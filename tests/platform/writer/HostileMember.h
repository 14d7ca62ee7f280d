#pragma once

#include "FileFacts.h"
#include "InChild.h"

#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <thread>

// A member of a shared folder who means harm, run as a user of its own in a
// process of its own, which it keeps when the test's process gives up its
// rights: one watches the folder and opens every file of the program's it
// can; one writes over every such file it can open; one plants a file under
// a name as soon as asked; one makes, moves and links names as asked.
namespace tovaq::test {

// Runs `each` with the name and the path of every file of `folder` whose
// name begins as the program's hidden files do, in one pass over the folder.
template <class Each> void forEachHiddenName(const char *folder, Each each)
{
    DIR *dir = ::opendir(folder);
    if (!dir)
        return;
    while (const dirent *entry = ::readdir(dir))
        if (std::strncmp(entry->d_name, ".~tovaq.", 8) == 0)
            each(entry->d_name, std::string(folder) + '/' + entry->d_name);
    ::closedir(dir);
}

// Keeps opening, to read and to write, every file of the folder whose name
// begins as the program's hidden files do, as the user `uid` of the group
// `gid` and the further groups `groups`, until it is stopped.
class Watcher {
public:
    Watcher(const QString &folder, uid_t uid, gid_t gid, const std::vector<gid_t> &groups)
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        const QByteArray path = QFile::encodeName(folder);
        m_child = fork();
        if (m_child == 0) {
            ::close(fds[0]);
            if (!becomeUser(uid, gid, groups))
                _exit(1);
            ::write(fds[1], "ready\n", 6);
            watch(path.constData(), fds[1]);
        }
        ::close(fds[1]);
        m_from = fds[0];
        char ready[6];
        m_watching = m_child > 0 && ::read(m_from, ready, sizeof ready) == sizeof ready;
    }
    ~Watcher() { stop(); }
    Watcher(const Watcher &) = delete;
    Watcher &operator=(const Watcher &) = delete;

    bool isWatching() const { return m_watching; }

    // Stops it; the names of the files it could open, each once.
    QStringList stop()
    {
        if (m_child <= 0)
            return m_opened;
        ::kill(m_child, SIGKILL);
        ::waitpid(m_child, nullptr, 0);
        m_child = -1;
        QByteArray told;
        char buffer[4096];
        for (ssize_t n; (n = ::read(m_from, buffer, sizeof buffer)) > 0;)
            told.append(buffer, n);
        ::close(m_from);
        for (const QByteArray &name : told.split('\n'))
            if (!name.isEmpty() && !m_opened.contains(QFile::decodeName(name)))
                m_opened << QFile::decodeName(name);
        return m_opened;
    }

private:
    [[noreturn]] static void watch(const char *folder, int tell)
    {
        for (;;) {
            forEachHiddenName(folder, [tell](const char *name, const std::string &path) {
                for (const int how : {O_RDONLY, O_WRONLY}) {
                    const int fd = ::open(path.c_str(), how | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
                    if (fd >= 0) {
                        ::close(fd);
                        const std::string line = std::string(name) + '\n';
                        ::write(tell, line.data(), line.size());
                    }
                }
            });
        }
    }

    pid_t m_child = -1;
    int m_from = -1;
    bool m_watching = false;
    QStringList m_opened;
};

// Makes a file under each name it is asked for, at once, as the user `uid`
// of the group `gid`: that user's, which anyone may read and write.
class Planter {
public:
    Planter(uid_t uid, gid_t gid)
    {
        int ask[2], answer[2];
        if (::pipe(ask) != 0 || ::pipe(answer) != 0)
            return;
        m_child = fork();
        if (m_child == 0) {
            ::close(ask[1]);
            ::close(answer[0]);
            if (!becomeUser(uid, gid))
                _exit(1);
            plant(ask[0], answer[1]);
        }
        ::close(ask[0]);
        ::close(answer[1]);
        m_ask = ask[1];
        m_answer = answer[0];
    }
    ~Planter()
    {
        if (m_child <= 0)
            return;
        ::close(m_ask);
        ::close(m_answer);
        ::waitpid(m_child, nullptr, 0);
    }
    Planter(const Planter &) = delete;
    Planter &operator=(const Planter &) = delete;

    // Whether it made the file `path`.
    bool plant(const QString &path) const
    {
        const QByteArray line = QFile::encodeName(path) + '\n';
        char made = 0;
        return m_child > 0 && ::write(m_ask, line.constData(), size_t(line.size())) == line.size() &&
               ::read(m_answer, &made, 1) == 1 && made == 'y';
    }

private:
    [[noreturn]] static void plant(int ask, int answer)
    {
        std::string path;
        char c = 0;
        while (::read(ask, &c, 1) == 1) {
            if (c != '\n') {
                path += c;
                continue;
            }
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0) {
                ::fchmod(fd, 0666);
                ::close(fd);
            }
            ::write(answer, fd >= 0 ? "y" : "n", 1);
            path.clear();
        }
        _exit(0);
    }

    pid_t m_child = -1;
    int m_ask = -1, m_answer = -1;
};

// Keeps opening, to write, every file of the folder whose name begins as the
// program's hidden files do, as the user `uid` of the group `gid`, and
// writes `text` over the first bytes of each as soon as it has it open,
// until it is stopped. It keeps who owned each file it opened, and how many
// bytes it held, at that moment (the first few hundred opens), and counts
// its looks over the folder.
class Scribbler {
public:
    struct Opened {
        char name[64];
        uid_t owner;
        off_t size;
    };

    Scribbler(const QString &folder, uid_t uid, gid_t gid, const QByteArray &text)
    {
        void *shared =
            ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (shared == MAP_FAILED)
            return;
        m_shared = new (shared) Shared;
        const QByteArray path = QFile::encodeName(folder);
        m_child = fork();
        if (m_child == 0) {
            if (::close_range(3, ~0U, 0) != 0 || !becomeUser(uid, gid))
                _exit(1);
            scribble(path.constData(), text, *m_shared);
        }
        m_watching = m_child > 0 && lookedAgain();
    }
    ~Scribbler()
    {
        stop();
        if (m_shared)
            ::munmap(m_shared, sizeof(Shared));
    }
    Scribbler(const Scribbler &) = delete;
    Scribbler &operator=(const Scribbler &) = delete;

    bool isWatching() const { return m_watching; }

    // Waits until it has looked over the whole folder once from the start
    // since the call; false when it did not within `most`.
    bool lookedAgain(std::chrono::milliseconds most = std::chrono::seconds(10)) const
    {
        if (!m_shared)
            return false;
        const unsigned from = m_shared->looks.load();
        const auto until = std::chrono::steady_clock::now() + most;
        while (m_shared->looks.load() < from + 2) {
            if (std::chrono::steady_clock::now() > until)
                return false;
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        return true;
    }

    // Stops it; the files it opened, as it found them.
    QList<Opened> stop()
    {
        if (m_child > 0) {
            ::kill(m_child, SIGKILL);
            ::waitpid(m_child, nullptr, 0);
            m_child = -1;
        }
        QList<Opened> opened;
        if (m_shared)
            for (unsigned i = 0; i < std::min<unsigned>(m_shared->opens.load(), MostKept); ++i)
                opened << m_shared->opened[i];
        return opened;
    }

private:
    static constexpr unsigned MostKept = 512;
    struct Shared {
        std::atomic<unsigned> looks{0};
        std::atomic<unsigned> opens{0};
        Opened opened[MostKept];
    };

    [[noreturn]] static void scribble(const char *folder, const QByteArray &text, Shared &shared)
    {
        for (;; shared.looks.fetch_add(1)) {
            forEachHiddenName(folder, [&](const char *name, const std::string &path) {
                const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
                if (fd < 0)
                    return;
                struct stat st {};
                ::fstat(fd, &st);
                [[maybe_unused]] const ssize_t written =
                    ::pwrite(fd, text.constData(), size_t(text.size()), 0);
                ::close(fd);
                const unsigned n = shared.opens.load();
                if (n < MostKept) {
                    Opened &seen = shared.opened[n];
                    const size_t length = std::min(std::strlen(name), sizeof seen.name - 1);
                    std::memcpy(seen.name, name, length);
                    seen.name[length] = '\0';
                    seen.owner = st.st_uid;
                    seen.size = st.st_size;
                }
                shared.opens.store(n + 1);
            });
        }
    }

    pid_t m_child = -1;
    Shared *m_shared = nullptr;
    bool m_watching = false;
};

// Makes, moves and links names as it is asked, at once, as the user `uid`
// of the group `gid` and the further groups `groups`, with the system's own
// calls, never this program's stand-ins for them (SystemCalls.h). Each step
// gives 0 when it was taken, otherwise the system's error number.
class Member {
public:
    Member(uid_t uid, gid_t gid, const std::vector<gid_t> &groups = {})
    {
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0)
            return;
        m_child = fork();
        if (m_child == 0) {
            // It holds nothing of the test's but its own end, so it ends
            // when the test lets it go, whatever other processes hold.
            if (::dup2(ends[1], 3) != 3 || ::close_range(4, ~0U, 0) != 0 || !becomeUser(uid, gid, groups))
                _exit(1);
            serve(3);
        }
        ::close(ends[1]);
        m_end = ends[0];
    }
    ~Member()
    {
        if (m_child <= 0)
            return;
        ::close(m_end);
        ::waitpid(m_child, nullptr, 0);
    }
    Member(const Member &) = delete;
    Member &operator=(const Member &) = delete;

    // A symbolic link `path` that points to `target`.
    int symlink(const QString &target, const QString &path) const { return ask('s', target, path); }
    // A second name `to` of the file `from`.
    int link(const QString &from, const QString &to) const { return ask('l', from, to); }
    // The name `from` moved to `to`, over any file that has it.
    int rename(const QString &from, const QString &to) const { return ask('r', from, to); }
    // A new file `path`, of the member's, that anyone may read and write,
    // holding `bytes`; none when a file has the name.
    int create(const QString &path, const QByteArray &bytes = QByteArray()) const
    {
        return ask('c', path, QString::fromLatin1(bytes.toBase64()));
    }
    // A new folder `path`, of the member's, with the mode `mode`.
    int mkdir(const QString &path, mode_t mode) const { return ask('m', path, QString::number(mode, 8)); }
    // The file `path` given to the owner `owner` and the group `group` with
    // the mode `mode`, then the ACL `acl` where there is one: an
    // administrator's hand-over.
    int give(const QString &path, uid_t owner, gid_t group, mode_t mode, const char *acl = "") const
    {
        return ask(
            'g', path,
            QStringLiteral("%1 %2 %3 %4").arg(owner).arg(group).arg(mode, 0, 8).arg(QLatin1String(acl)));
    }

    // The file `path` given the attribute `name`, which only those who may
    // read the file may read.
    int tag(const QString &path, const QByteArray &name) const
    {
        return ask('x', path, QString::fromLatin1(name));
    }

private:
    // Writes all of `data` to `fd`, a socket (that never raises SIGPIPE)
    // or a file.
    static bool sendAll(int fd, const void *data, size_t size, bool socket = true)
    {
        for (const char *at = static_cast<const char *>(data); size > 0;) {
            const ssize_t n = socket ? ::send(fd, at, size, MSG_NOSIGNAL) : ::write(fd, at, size);
            if (n <= 0)
                return false;
            at += n;
            size -= size_t(n);
        }
        return true;
    }
    static bool takeAll(int fd, void *data, size_t size)
    {
        for (char *at = static_cast<char *>(data); size > 0;) {
            const ssize_t n = ::read(fd, at, size);
            if (n <= 0)
                return false;
            at += n;
            size -= size_t(n);
        }
        return true;
    }

    int ask(char step, const QString &first, const QString &second) const
    {
        const QByteArray a = QFile::encodeName(first), b = QFile::encodeName(second);
        const std::uint32_t sizes[2] = {std::uint32_t(a.size()), std::uint32_t(b.size())};
        int error = ECHILD;
        if (m_child <= 0 || !sendAll(m_end, &step, 1) || !sendAll(m_end, sizes, sizeof sizes) ||
            !sendAll(m_end, a.constData(), size_t(a.size())) ||
            !sendAll(m_end, b.constData(), size_t(b.size())) || !takeAll(m_end, &error, sizeof error))
            return ECHILD;
        return error;
    }

    static int take(char step, const std::string &first, const std::string &second)
    {
        long done = -1;
        switch (step) {
        case 's': done = ::syscall(SYS_symlinkat, first.c_str(), AT_FDCWD, second.c_str()); break;
        case 'l': done = ::syscall(SYS_linkat, AT_FDCWD, first.c_str(), AT_FDCWD, second.c_str(), 0); break;
        case 'r':
            done = ::syscall(SYS_renameat2, AT_FDCWD, first.c_str(), AT_FDCWD, second.c_str(), 0);
            break;
        case 'm':
            done = ::syscall(SYS_mkdirat, AT_FDCWD, first.c_str(), 0) == 0 &&
                           ::syscall(SYS_chmod, first.c_str(), std::stoul(second, nullptr, 8)) == 0
                       ? 0
                       : -1;
            break;
        case 'g': {
            unsigned owner = 0, group = 0, mode = 0;
            char acl[256] = "";
            if (std::sscanf(second.c_str(), "%u %u %o %255s", &owner, &group, &mode, acl) < 3) {
                errno = EINVAL;
                break;
            }
            done = ::syscall(SYS_chown, first.c_str(), owner, group) == 0 &&
                           ::syscall(SYS_chmod, first.c_str(), mode) == 0 &&
                           (!*acl || setAcl(QFile::decodeName(first.c_str()), QString::fromLatin1(acl)))
                       ? 0
                       : -1;
            break;
        }
        case 'x': done = ::syscall(SYS_setxattr, first.c_str(), second.c_str(), "tag", 3, 0); break;
        case 'c': {
            const int fd = ::open(first.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0)
                return errno;
            const QByteArray bytes = QByteArray::fromBase64(QByteArray::fromStdString(second));
            done = ::syscall(SYS_fchmod, fd, 0666) == 0 &&
                           sendAll(fd, bytes.constData(), size_t(bytes.size()), false)
                       ? 0
                       : -1;
            const int error = errno;
            ::close(fd);
            errno = error;
            break;
        }
        default: errno = EINVAL;
        }
        return done == 0 ? 0 : errno;
    }

    [[noreturn]] static void serve(int end)
    {
        char step = 0;
        std::uint32_t sizes[2];
        while (takeAll(end, &step, 1) && takeAll(end, sizes, sizeof sizes)) {
            std::string first(sizes[0], '\0'), second(sizes[1], '\0');
            if (!takeAll(end, first.data(), first.size()) || !takeAll(end, second.data(), second.size()))
                break;
            const int error = take(step, first, second);
            if (!sendAll(end, &error, sizeof error))
                break;
        }
        _exit(0);
    }

    pid_t m_child = -1;
    int m_end = -1;
};

} // namespace tovaq::test
