#include "platform/StagedFile.h"

#include "platform/KeptBackup.h"
#include "platform/OpenFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>

namespace tovaq {

namespace {

const QString Prefix = QStringLiteral(".~tovaq.");
constexpr int Attempts = 64;

QString randomToken()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString token;
    for (int i = 0; i < 10; ++i)
        token += QLatin1Char(letters[QRandomGenerator::global()->bounded(36)]);
    return token;
}

// A staging file that no run holds is left from a run that was killed. Only
// a regular file is taken, and nothing waits: a named pipe, a socket, a link
// or a folder under such a name is left alone, as is a file another run locks.
// A kept backup of a file written in place goes back into its file first,
// into `held` when given (see KeptBackup.h); false (errno set) when it could
// not, and then it stays.
bool removeIfStale(const QString &path, int held = -1)
{
    const Descriptor file(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    struct stat st;
    // A run clearing the folder may remove a name between its creation and
    // its lock.
    if (file.fd() < 0 || ::fstat(file.fd(), &st) != 0 || !S_ISREG(st.st_mode) ||
        flock(file.fd(), LOCK_EX | LOCK_NB) != 0 || !sameFile(file.fd(), path))
        return true;
    if (!putBackIfKept(file.fd(), path, held))
        return false;
    QFile::remove(path);
    return true;
}

// Until this run stages a file in a folder, only another run can have left
// one there; so each folder is cleared once a run, not at every save.
void removeStaleOnce(const QString &folder)
{
    // Saves run on worker threads too.
    static std::mutex guard;
    static QSet<QString> cleared;
    const QDir dir(folder);
    {
        const std::lock_guard lock(guard);
        if (cleared.contains(dir.absolutePath()))
            return;
        cleared.insert(dir.absolutePath());
    }
    for (const QString &name :
         dir.entryList(QStringList{Prefix + u'*'}, QDir::Files | QDir::Hidden | QDir::System))
        removeIfStale(dir.filePath(name));
}

} // namespace

bool isStagingName(const QString &name) { return name.startsWith(Prefix); }

bool putBackKilledWrites(const QString &target, ino_t inode, int held)
{
    const QFileInfo info(target);
    for (const QString &name : info.dir().entryList(QStringList{keptBackupPattern(inode)},
                                                    QDir::Files | QDir::Hidden | QDir::System))
        if (!removeIfStale(info.dir().filePath(name), held))
            return false;
    return true;
}

StagedFile::StagedFile(const QString &folder, const QString &suffix)
{
    removeStaleOnce(folder);
    const QString tail = suffix.isEmpty() ? QString() : u'.' + suffix;
    for (int i = 0; i < Attempts; ++i)
        if (openNew(QDir(folder).filePath(Prefix + randomToken() + tail)) || m_errno != EEXIST)
            return;
}

bool StagedFile::openNew(const QString &name)
{
    m_file.setFileName(name);
    errno = 0;
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
        m_errno = errno ? errno : EIO;
        return false;
    }
    // Where the file system offers no locks (some network mounts), the file
    // goes on without one: no run clearing the folder can lock it to remove it.
    const int lockError = flock(m_file.handle(), LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
    if (lockError != EWOULDBLOCK && sameFile(m_file.handle(), name)) {
        m_errno = 0;
        return true;
    }
    // Another run clearing the folder took the name first: it holds the file
    // and removes it, or has removed it already.
    m_file.close();
    m_errno = EEXIST;
    return false;
}

StagedFile::~StagedFile()
{
    if (m_file.isOpen() && !m_renamed)
        QFile::remove(path());
    m_file.close();
}

bool StagedFile::finish(bool sync)
{
    errno = 0;
    if (!m_file.flush() || m_file.error() != QFileDevice::NoError ||
        (sync && ::fsync(m_file.handle()) != 0)) {
        m_errno = errno;
        return false;
    }
    return true;
}

bool StagedFile::renameTo(const QString &target)
{
    errno = 0;
    if (std::rename(QFile::encodeName(path()).constData(), QFile::encodeName(target).constData()) != 0)
        return false;
    m_renamed = true;
    return true;
}

} // namespace tovaq
