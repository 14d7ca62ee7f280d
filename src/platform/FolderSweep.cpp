#include "platform/FolderSweep.h"

#include "platform/HiddenNames.h"
#include "platform/NewFile.h"
#include "platform/OpenFile.h"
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

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <optional>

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
// known by their names too, as a new file may take a number an old one
// had, but not by their times, which anyone who may write a copy can change.
bool firstTellingOf(const struct stat &copy, const QString &path)
{
    static std::mutex lock;
    static QSet<QString> told;
    const QString key = QStringLiteral("%1:%2:").arg(copy.st_dev).arg(copy.st_ino) + path;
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

// The old bytes of `file` left at `where` by a write that was cut short,
// in the copy `copy`.
struct OldBytes {
    QString file, where;
    uid_t leftBy;
};

// How many copies one notice names; it counts the rest.
constexpr qsizetype NamedInANotice = 3;

// A name as a notice shows it: anyone may put a file under a name of the
// program's shapes, and a line break or a change of writing direction in it
// must not make the notice say what it does not.
QString shownName(const QString &name)
{
    QString shown;
    shown.reserve(name.size());
    for (qsizetype at = 0; at < name.size();) {
        const bool pair = name[at].isHighSurrogate() && at + 1 < name.size() && name[at + 1].isLowSurrogate();
        const char32_t c = pair ? QChar::surrogateToUcs4(name[at], name[at + 1]) : name[at].unicode();
        const QChar::Category kind = QChar::category(c);
        // Joiners only join: they keep emoji and Persian names whole.
        const bool hidden = kind == QChar::Other_Control || kind == QChar::Separator_Line ||
                            kind == QChar::Separator_Paragraph ||
                            (kind == QChar::Other_Format && c != 0x200C && c != 0x200D);
        if (hidden)
            shown += u'?';
        else
            shown += QStringView(name).sliced(at, pair ? 2 : 1);
        at += pair ? 2 : 1;
    }
    return shown;
}

// One sentence of the notice: the file, where its old bytes are, and whose
// run left them, when it was another user's, since any user of the folder
// may put a file under such a name.
QString toldOf(const OldBytes &found)
{
    QString text = QStringLiteral("上次保存文件 %1 时程序中断了，文件可能不完整。它保存前的内容留在了 %2。")
                       .arg(shownName(found.file), shownName(found.where));
    if (found.leftBy != ::geteuid())
        text += QStringLiteral("这份内容是用户 %1 的程序留下的。").arg(userName(found.leftBy));
    return text;
}

// Tells the user, in one notice however many a look found, so that files
// planted under such names cost a save one message at most.
void tellOldBytes(const QList<OldBytes> &found, const QString &folder)
{
    if (found.isEmpty())
        return;
    QStringList lines;
    for (qsizetype i = 0; i < found.size() && i < NamedInANotice; ++i)
        lines << toldOf(found[i]);
    if (found.size() > NamedInANotice)
        lines << QStringLiteral("文件夹 %1 中另外还有 %2 个这样留下的内容。")
                     .arg(shownName(folder))
                     .arg(found.size() - NamedInANotice);
    tellWriteNotice(lines.join(u'\n'));
}

// Removes the staging file `path` while it holds the file's lock, so that no
// run can take it in between; true when it did.
bool removeLeftOver(const QString &path)
{
    const Descriptor left = claimLeftOver(path, LeftOverNames::Any);
    return left.isOpen() && ::unlink(QFile::encodeName(path).constData()) == 0;
}

// Gives the copy `kept` of the file named `forName` the first name free
// beside it from the n-th on, in one step.
NewFile showCopy(const QString &kept, const QString &forName, qsizetype longest, int first)
{
    const QDir dir = QFileInfo(kept).dir();
    return moveFreely(kept, [&](int n) { return dir.filePath(visibleCopyName(forName, n, longest)); }, first);
}

// Whether the name `shown` just given to the copy open as `fd` is still the
// copy's and its only one: between the look and the rename, anyone who may
// write the folder can put a second name of a live file in the copy's
// place, which must not be shown as old bytes.
bool stillTheCopy(int fd, const QString &shown)
{
    struct stat st;
    return sameFile(fd, shown) && ::fstat(fd, &st) == 0 && st.st_nlink == 1;
}

// One look over a folder: what it found to tell, and, for each run of names
// copies are shown under, the number the next copy tries first, so that any
// number of copies, and of names already taken, cost a look one try each.
class KeptCopies {
public:
    explicit KeptCopies(const QString &folder) : m_dir(folder), m_longest(longestName(folder)) {}

    // Gives the kept copy `name` a name the user sees, while it holds the
    // copy's lock; true when it renamed it.
    bool reveal(const QString &name);
    // Tells the user what the look found, in one notice.
    void tell() const { tellOldBytes(m_found, m_dir.path()); }

private:
    QString fileOf(const QString &keptName);

    QDir m_dir;
    qsizetype m_longest;
    QHash<QString, int> m_nextNumber;
    std::optional<QHash<QString, QString>> m_byMark; // the folder's long names by their marks
    QList<OldBytes> m_found;
};

// The name of the file a copy was kept for: the one its name holds, or, for
// a name too long to be held whole, the file in the folder whose name has
// the copy's mark (the name as cut, when none has it any more).
QString KeptCopies::fileOf(const QString &keptName)
{
    const QString mark = keptMark(keptName);
    if (mark.isEmpty())
        return keptFor(keptName);
    if (!m_byMark) {
        m_byMark.emplace();
        QDirIterator names(m_dir.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        while (names.hasNext()) {
            names.next();
            const QString file = names.fileName();
            if (keptUnderMark(file, m_longest))
                m_byMark->insert(nameMark(file), file);
        }
    }
    return m_byMark->value(mark, keptFor(keptName));
}

bool KeptCopies::reveal(const QString &name)
{
    const QString path = m_dir.filePath(name);
    const Descriptor left = claimLeftOver(path, LeftOverNames::One);
    struct stat copy;
    if (!left.isOpen() || ::fstat(left.fd(), &copy) != 0)
        return false;
    const QString forName = fileOf(name), file = m_dir.filePath(forName);
    int &next = m_nextNumber[visibleCopyName(forName, 1, m_longest)];
    const NewFile shown = showCopy(path, forName, m_longest, std::max(next, 1));
    if (shown.path.isEmpty()) {
        if (firstTellingOf(copy, path))
            m_found << OldBytes{file, path, copy.st_uid};
        return false;
    }
    if (!stillTheCopy(left.fd(), shown.path)) {
        takeName(shown.path, path);
        return false;
    }
    next = shown.number + 1;
    m_found << OldBytes{file, shown.path, copy.st_uid};
    return true;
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

Descriptor claimLeftOver(const QString &path, LeftOverNames names)
{
    Descriptor file(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    struct stat st;
    // A run clearing the folder may remove or rename a name between its
    // creation and its lock.
    if (file.isOpen() && ::fstat(file.fd(), &st) == 0 && S_ISREG(st.st_mode) &&
        (names == LeftOverNames::Any || st.st_nlink == 1) && ::flock(file.fd(), LOCK_EX | LOCK_NB) == 0 &&
        sameFile(file.fd(), path))
        return file;
    return Descriptor();
}

QString revealCopy(const QString &kept, const QString &forName)
{
    return showCopy(kept, forName, longestName(QFileInfo(kept).absolutePath()), 1).path;
}

void sweepFolder(const QString &folder)
{
    const QDir dir(folder);
    KeptCopies kept(folder);
    bool changed = false;
    // The staging files go first: a copy that a run killed while it moved
    // it by a link and an unlink still has a staging file's name too.
    QStringList copies;
    QDirIterator names(folder, QStringList{StagingPrefix + u'*'}, QDir::Files | QDir::Hidden | QDir::System);
    while (names.hasNext()) {
        names.next();
        const QString name = names.fileName();
        if (isStagingFileName(name))
            changed |= removeLeftOver(dir.filePath(name));
        else if (isKeptFileName(name))
            copies << name;
    }
    for (const QString &name : std::as_const(copies))
        changed |= kept.reveal(name);
    // A power cut after the notice must not bring the hidden names back.
    if (changed)
        syncFolder(folder);
    kept.tell();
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
