#include "platform/StagedFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace tovaq {

namespace {

constexpr int Attempts = 64;
constexpr int TokenLength = 10;

QString randomToken()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString token;
    for (int i = 0; i < TokenLength; ++i)
        token += QLatin1Char(letters[QRandomGenerator::global()->bounded(36)]);
    return token;
}

bool isTokenLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'); }

// A staging file's own name: the prefix, the token, and an extension or
// nothing. Other hidden files of the program's (the old bytes a write in
// place keeps) have names of their own shape, and their own sweep.
bool isStagingFileName(const QString &name)
{
    const qsizetype end = StagingPrefix.size() + TokenLength;
    if (!name.startsWith(StagingPrefix) || name.size() < end)
        return false;
    const QStringView token = QStringView(name).sliced(StagingPrefix.size(), TokenLength);
    return std::all_of(token.begin(), token.end(), isTokenLetter) &&
           (name.size() == end || name[end] == u'.');
}

// Until this run stages a file in a folder, only another run can have left
// one there; so each folder is cleared once a run, not at every save.
void removeStaleOnce(const QString &folder)
{
    static FoldersOnce cleared;
    const QDir dir(folder);
    if (!cleared.firstTime(dir.absolutePath()))
        return;
    for (const QString &name :
         dir.entryList(QStringList{StagingPrefix + u'*'}, QDir::Files | QDir::Hidden | QDir::System))
        if (isStagingFileName(name) && claimLeftOver(dir.filePath(name)).isOpen())
            QFile::remove(dir.filePath(name));
}

} // namespace

bool isStagingName(const QString &name) { return name.startsWith(StagingPrefix); }

Descriptor claimLeftOver(const QString &path)
{
    Descriptor file(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    struct stat st;
    // A run clearing the folder may remove or rename a name between its
    // creation and its lock.
    if (file.isOpen() && ::fstat(file.fd(), &st) == 0 && S_ISREG(st.st_mode) &&
        ::flock(file.fd(), LOCK_EX | LOCK_NB) == 0 && sameFile(file.fd(), path))
        return file;
    return Descriptor();
}

bool FoldersOnce::firstTime(const QString &folder)
{
    const std::lock_guard lock(m_lock);
    if (m_done.contains(folder))
        return false;
    m_done.insert(folder);
    return true;
}

StagedFile::StagedFile(const QString &folder, const QString &suffix)
{
    removeStaleOnce(folder);
    const QString tail = suffix.isEmpty() ? QString() : u'.' + suffix;
    for (int i = 0; i < Attempts; ++i)
        if (openNew(QDir(folder).filePath(StagingPrefix + randomToken() + tail)) || m_errno != EEXIST)
            return;
}

QString StagedFile::token() const
{
    return QFileInfo(path()).fileName().sliced(StagingPrefix.size(), TokenLength);
}

bool StagedFile::openNew(const QString &name)
{
    m_file.setFileName(name);
    errno = 0;
    if (!m_file.open(QIODevice::ReadWrite | QIODevice::NewOnly | QIODevice::Unbuffered)) {
        m_errno = errno ? errno : EIO;
        return false;
    }
    // Where the file system offers no locks (some network mounts), the file
    // goes on without one: no run clearing the folder can lock it to remove it.
    const int lockError = ::flock(m_file.handle(), LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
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
