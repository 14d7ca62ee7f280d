#include "platform/FolderSweep.h"

#include "platform/HiddenNames.h"
#include "platform/NewFile.h"
#include "platform/WriteNotices.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QSet>

#include <fcntl.h>
#include <pwd.h>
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
// A look costs what the folder holds: after one that took long, the next is
// taken only after so many times as long, so a big folder that other runs
// keep changing is listed now and then, never at every save of a batch. A
// folder of a few thousand files is listed in less time than a save takes.
constexpr int LookSpacing = 20;
constexpr std::chrono::milliseconds LongLook{5};

struct Look {
    timespec changed{}; // the folder's time of change as this run last saw it
    Clock::time_point at;
    Clock::duration took{};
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

bool sameTime(const timespec &a, const timespec &b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// The copies this run told of that stay hidden, so it tells of each once;
// known by their time of change too, as a new file may take a number an old
// one had.
bool firstTellingOf(const struct stat &copy)
{
    static std::mutex lock;
    static QSet<QString> told;
    const QString key = QStringLiteral("%1:%2:%3.%4")
                            .arg(copy.st_dev)
                            .arg(copy.st_ino)
                            .arg(copy.st_ctim.tv_sec)
                            .arg(copy.st_ctim.tv_nsec);
    const std::lock_guard guard(lock);
    if (told.contains(key))
        return false;
    told.insert(key);
    return true;
}

// The user a file belongs to, by name where the system knows one.
QString userName(uid_t uid)
{
    struct passwd entry, *found = nullptr;
    char text[1024];
    if (::getpwuid_r(uid, &entry, text, sizeof text, &found) == 0 && found)
        return QString::fromLocal8Bit(found->pw_name);
    return QString::number(uid);
}

// Tells the user of the old bytes of `file` left at `where` by a write that
// was cut short; and whose run left them, when it was another user's, since
// any user of the folder may put a file under such a name.
void tellOldBytes(const QString &file, const QString &where, const struct stat &copy)
{
    QString text = QStringLiteral("上次保存文件 %1 时程序中断了，文件可能不完整。它保存前的内容留在了 %2。")
                       .arg(file, where);
    if (copy.st_uid != ::geteuid())
        text += QStringLiteral("这份内容是用户 %1 的程序留下的。").arg(userName(copy.st_uid));
    tellWriteNotice(text);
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
    struct stat copy;
    if (!left.isOpen() || ::fstat(left.fd(), &copy) != 0)
        return false;
    const QString file = dir.filePath(keptFor(name));
    if (const QString shown = revealCopy(path, keptFor(name)); !shown.isEmpty()) {
        tellOldBytes(file, shown, copy);
        return true;
    }
    if (firstTellingOf(copy))
        tellOldBytes(file, path, copy);
    return false;
}

// Whether a look at a folder is due, now that it shows `now`.
bool lookDue(const Look &last, const Look &now, bool known)
{
    const Clock::duration since = now.at - last.at;
    if (last.took >= LongLook && since < LookSpacing * last.took)
        return false;
    return !known || !sameTime(last.changed, now.changed) || since >= LookServes;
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
    QDirIterator names(folder, QStringList{StagingPrefix + u'*'}, QDir::Files | QDir::Hidden | QDir::System);
    while (names.hasNext()) {
        names.next();
        const QString name = names.fileName();
        if (isStagingFileName(name))
            changed |= removeLeftOver(dir.filePath(name));
        else if (isKeptFileName(name))
            changed |= revealLeftOver(dir, name);
    }
    // A power cut after the notice must not bring the hidden names back.
    if (changed)
        syncFolder(folder);
}

bool sweepFolderIfChanged(const QString &folder)
{
    const QString key = QDir(folder).absolutePath();
    Look now{{}, Clock::now(), {}};
    const bool known = changedAt(key, &now.changed);
    {
        const std::lock_guard guard(looks().lock);
        const auto last = looks().byFolder.constFind(key);
        if (last != looks().byFolder.cend() && !lookDue(*last, now, known))
            return !known || sameTime(last->changed, now.changed);
        looks().byFolder.insert(key, now);
    }
    sweepFolder(key);
    const Clock::duration took = Clock::now() - now.at;
    const std::lock_guard guard(looks().lock);
    looks().byFolder[key].took = took;
    return true;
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
