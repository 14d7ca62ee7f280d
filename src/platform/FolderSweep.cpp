#include "platform/FolderSweep.h"

#include "platform/HiddenNames.h"
#include "platform/NewFile.h"
#include "platform/WriteNotices.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <mutex>

namespace tovaq {

namespace {

using Clock = std::chrono::steady_clock;

// How long a look at a folder serves this run's saves there when nothing
// else seems to have changed it: a folder's time of change may miss a
// change made in the same tick as the run's own.
constexpr std::chrono::seconds LookServes{2};

struct Look {
    timespec changed{}; // the folder's time of change as this run last saw it
    Clock::time_point at;
};

// The folders this run has swept, from every thread that saves.
struct Looks {
    std::mutex lock;
    QHash<QString, Look> byFolder;
};

Looks &looks()
{
    static Looks all;
    return all;
}

bool changedAt(const QString &folder, timespec *changed)
{
    struct stat st;
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0)
        return false;
    *changed = st.st_mtim;
    return true;
}

bool operator==(const timespec &a, const timespec &b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The copies this run told of that stay hidden, so it tells of each once.
bool firstTellingOf(const struct stat &copy)
{
    static std::mutex lock;
    static QSet<QPair<dev_t, ino_t>> told;
    const std::lock_guard guard(lock);
    const QPair<dev_t, ino_t> key(copy.st_dev, copy.st_ino);
    if (told.contains(key))
        return false;
    told.insert(key);
    return true;
}

void tellOldBytes(const QString &file, const QString &where)
{
    tellWriteNotice(QStringLiteral("上次保存文件 %1 时程序中断了，文件可能不完整。它保存前的内容留在了 %2。")
                        .arg(file, where));
}

// Removes the staging file `path` while it holds the file's lock, so that no
// run can take it in between; true when it did.
bool removeLeftOver(const QString &path)
{
    const Descriptor left = claimLeftOver(path);
    return left.isOpen() && ::unlink(QFile::encodeName(path).constData()) == 0;
}

// Gives the kept copy `path` a name the user sees, while it holds the copy's
// lock, and tells the user; true when it renamed it.
bool revealLeftOver(const QDir &dir, const QString &name)
{
    const QString path = dir.filePath(name);
    const Descriptor left = claimLeftOver(path);
    if (!left.isOpen())
        return false;
    const QString file = dir.filePath(keptFor(name));
    if (const QString shown = revealCopy(path, keptFor(name)); !shown.isEmpty()) {
        tellOldBytes(file, shown);
        return true;
    }
    struct stat copy;
    if (::fstat(left.fd(), &copy) == 0 && firstTellingOf(copy))
        tellOldBytes(file, path);
    return false;
}

} // namespace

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

QString revealCopy(const QString &kept, const QString &forName)
{
    const QDir dir = QFileInfo(kept).dir();
    return moveFreely(kept, [&](int n) { return dir.filePath(visibleCopyName(forName, n)); }).path;
}

void sweepFolder(const QString &folder)
{
    const QDir dir(folder);
    bool changed = false;
    for (const QString &name :
         dir.entryList(QStringList{StagingPrefix + u'*'}, QDir::Files | QDir::Hidden | QDir::System)) {
        if (isStagingFileName(name))
            changed |= removeLeftOver(dir.filePath(name));
        else if (isKeptFileName(name))
            changed |= revealLeftOver(dir, name);
    }
    // A power cut after the notice must not bring the hidden names back.
    if (changed)
        syncFolder(folder);
}

void sweepFolderIfChanged(const QString &folder)
{
    const QString key = QDir(folder).absolutePath();
    Look now{{}, Clock::now()};
    const bool known = changedAt(key, &now.changed);
    {
        const std::lock_guard guard(looks().lock);
        const auto last = looks().byFolder.constFind(key);
        if (known && last != looks().byFolder.cend() && last->changed == now.changed &&
            now.at - last->at < LookServes)
            return;
        looks().byFolder.insert(key, now);
    }
    sweepFolder(key);
}

void noteOwnChanges(const QString &folder)
{
    const QString key = QDir(folder).absolutePath();
    timespec changed;
    if (!changedAt(key, &changed))
        return;
    const std::lock_guard guard(looks().lock);
    const auto last = looks().byFolder.find(key);
    if (last != looks().byFolder.end())
        last->changed = changed;
}

} // namespace tovaq
