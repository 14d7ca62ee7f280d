#pragma once

#include "InChild.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

// A member of a shared folder who means harm, run as a user of its own in a
// process of its own, which it keeps when the test's process gives up its
// rights: one watches the folder and opens every file of the program's it
// can; one plants a file under a name as soon as asked.
namespace tovaq::test {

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
            DIR *dir = ::opendir(folder);
            if (!dir)
                continue;
            while (const dirent *entry = ::readdir(dir)) {
                if (std::strncmp(entry->d_name, ".~tovaq.", 8) != 0)
                    continue;
                const std::string path = std::string(folder) + '/' + entry->d_name;
                for (const int how : {O_RDONLY, O_WRONLY}) {
                    const int fd = ::open(path.c_str(), how | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
                    if (fd >= 0) {
                        ::close(fd);
                        const std::string line = std::string(entry->d_name) + '\n';
                        ::write(tell, line.data(), line.size());
                    }
                }
            }
            ::closedir(dir);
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

} // namespace tovaq::test
