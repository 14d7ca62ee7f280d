#include "platform/writer/FolderSweep.h"

#include "platform/writer/HiddenNames.h"
#include "platform/writer/NewFile.h"
#include "platform/writer/OpenFile.h"
#include "platform/writer/UserNames.h"
#include "platform/writer/WriteNotices.h"

#include <QHash>
#include <QSet>

#include <dirent.h>
#include <fcntl.h>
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
    QHash<QByteArray, Look> byFolder;
};

Looks &looks()
{
    static Looks all;
    return all;
}

bool changedAt(const Folder &folder, timespec *changed)
{
    struct stat st;
    if (::fstat(folder.fd(), &st) != 0)
        return false;
    *changed = st.st_mtim;
    return true;
}

bool sameTime(const timespec &a, const timespec &b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// The copies this run told of that stayed hidden, by folder and name, so it
// tells of each once; known by the file under the name too, as another file
// may take the name, but not by their times, which anyone who may write a
// copy can change. A look keeps only the names still in the folder, so a
// folder where planted copies come and go under new names costs no more
// than it holds.
class ToldCopies {
public:
    explicit ToldCopies(const QByteArray &folder) : m_folder(folder) {}

    // Whether the copy `copy`, under the name `name`, is told of for the
    // first time.
    bool firstTelling(const struct stat &copy, const QByteArray &name)
    {
        const QString file = QStringLiteral("%1:%2").arg(copy.st_dev).arg(copy.st_ino);
        const std::lock_guard guard(lock());
        QString &told = byFolder()[m_folder][name];
        if (told == file)
            return false;
        told = file;
        return true;
    }
    // Forgets the copies of the folder whose names are no longer among
    // `names`, the hidden names a look found there.
    void forgetAllBut(const QList<QByteArray> &names)
    {
        const QSet<QByteArray> there(names.cbegin(), names.cend());
        const std::lock_guard guard(lock());
        const auto told = byFolder().find(m_folder);
        if (told == byFolder().end())
            return;
        told->removeIf([&](const auto &copy) { return !there.contains(copy.key()); });
        if (told->isEmpty())
            byFolder().erase(told);
    }

private:
    static std::mutex &lock()
    {
        static std::mutex all;
        return all;
    }
    static QHash<QByteArray, QHash<QByteArray, QString>> &byFolder()
    {
        static QHash<QByteArray, QHash<QByteArray, QString>> all;
        return all;
    }

    QByteArray m_folder;
};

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

// The names in the folder that have the program's hidden shapes, in name
// order, a name the system lists as anything but a regular file left out at
// once; or, with `all`, every name.
QList<QByteArray> namesIn(const Folder &folder, bool all = false)
{
    Descriptor listed = folder.openForReading();
    DIR *dir = listed.isOpen() ? ::fdopendir(listed.fd()) : nullptr;
    if (!dir)
        return {};
    listed.release();
    const QByteArray prefix(StagingPrefix.data(), StagingPrefix.size());
    QList<QByteArray> names;
    while (const dirent *entry = ::readdir(dir)) {
        const bool maybeFile = entry->d_type == DT_REG || entry->d_type == DT_UNKNOWN;
        if (all ? qstrcmp(entry->d_name, ".") != 0 && qstrcmp(entry->d_name, "..") != 0
                : maybeFile && qstrncmp(entry->d_name, prefix.constData(), size_t(prefix.size())) == 0)
            names << QByteArray(entry->d_name);
    }
    ::closedir(dir);
    // Copies are shown in the order of their names.
    if (!all)
        std::sort(names.begin(), names.end());
    return names;
}

// Removes the staging file `name` while it holds the file's lock, so that no
// run can take it in between; true when it did.
bool removeLeftOver(const Folder &folder, const QByteArray &name)
{
    const Descriptor left = claimLeftOver(folder, name, LeftOverNames::Any);
    return left.isOpen() && ::unlinkat(folder.fd(), name.constData(), 0) == 0;
}

// Gives the copy `kept` of the file named `forName` the first name free
// beside it from the n-th on, in one step.
NewFile showCopy(const Folder &folder, const QByteArray &kept, const QByteArray &forName, qsizetype longest,
                 int first)
{
    return moveFreely(folder, kept, [&](int n) { return visibleCopyName(forName, n, longest); }, first);
}

// Whether the name `shown` just given to the copy open as `fd` is still the
// copy's and its only one: between the look and the rename, anyone who may
// write the folder can put a second name of a live file in the copy's
// place, which must not be shown as old bytes.
bool stillTheCopy(int fd, const Folder &folder, const QByteArray &shown)
{
    struct stat st;
    return sameFile(fd, folder.fd(), shown) && ::fstat(fd, &st) == 0 && st.st_nlink == 1;
}

// One look over a folder: what it found to tell, and, for each run of names
// copies are shown under, the number the next copy tries first, so that any
// number of copies, and of names already taken, cost a look one try each.
class KeptCopies {
public:
    explicit KeptCopies(const Folder &folder)
        : m_folder(folder), m_longest(longestName(folder.fd())), m_told(folder.path())
    {
    }

    // Gives the kept copy `name` a name the user sees, while it holds the
    // copy's lock; true when it renamed it.
    bool reveal(const QByteArray &name);
    // Tells the user what the look found among the copies `names`, in one
    // notice.
    void tell(const QList<QByteArray> &names)
    {
        m_told.forgetAllBut(names);
        tellOldBytes(m_found, m_folder.shownPath());
    }

private:
    QByteArray fileOf(const QByteArray &keptName);
    void hide(const QByteArray &shown, const QByteArray &kept, const QByteArray &forName);

    const Folder &m_folder;
    qsizetype m_longest;
    ToldCopies m_told;
    QHash<QByteArray, int> m_nextNumber;
    std::optional<QHash<QByteArray, QByteArray>> m_byMark; // the folder's long names by their marks
    QList<OldBytes> m_found;
};

// The name of the file a copy was kept for: the one its name holds, or, for
// a name too long to be held whole, the file in the folder whose name has
// the copy's mark (the name as cut, when none has it any more).
QByteArray KeptCopies::fileOf(const QByteArray &keptName)
{
    const QByteArray mark = keptMark(keptName);
    if (mark.isEmpty())
        return keptFor(keptName);
    if (!m_byMark) {
        m_byMark.emplace();
        for (const QByteArray &file : namesIn(m_folder, true))
            if (keptUnderMark(file, m_longest))
                m_byMark->insert(nameMark(file), file);
    }
    return m_byMark->value(mark, keptFor(keptName));
}

// The name `shown` the sweep just gave, which is not the copy's, goes out of
// sight again: back to the copy's name `kept`, or, where someone took that
// meanwhile, to a new hidden name of a kept copy's shape, which is never
// shown while the file it names has another name. A rename loses no file.
void KeptCopies::hide(const QByteArray &shown, const QByteArray &kept, const QByteArray &forName)
{
    if (!takeName(m_folder, shown, kept) && errno == EEXIST)
        moveFreely(m_folder, shown, [&](int) { return keptFileName(forName, m_longest); });
}

bool KeptCopies::reveal(const QByteArray &name)
{
    const Descriptor left = claimLeftOver(m_folder, name, LeftOverNames::One);
    struct stat copy;
    if (!left.isOpen() || ::fstat(left.fd(), &copy) != 0)
        return false;
    const QByteArray forName = fileOf(name);
    const QString file = m_folder.shownFilePath(forName);
    int &next = m_nextNumber[visibleCopyName(forName, 1, m_longest)];
    const NewFile shown = showCopy(m_folder, name, forName, m_longest, std::max(next, 1));
    if (shown.path.isEmpty()) {
        // The names before the one that failed are taken.
        next = std::max(next, shown.number);
        if (m_told.firstTelling(copy, name))
            m_found << OldBytes{file, m_folder.shownFilePath(name), copy.st_uid};
        return false;
    }
    if (!stillTheCopy(left.fd(), m_folder, shown.name)) {
        hide(shown.name, name, forName);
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

Descriptor claimLeftOver(const Folder &folder, const QByteArray &name, LeftOverNames names)
{
    struct stat st;
    Descriptor file = openRegular(folder.fd(), name, O_RDONLY, &st, WithoutPlaces::LeaveAlone);
    // A run clearing the folder may remove or rename a name between its
    // creation and its lock.
    if (file.isOpen() && (names == LeftOverNames::Any || st.st_nlink == 1) &&
        ::flock(file.fd(), LOCK_EX | LOCK_NB) == 0 && sameFile(file.fd(), folder.fd(), name))
        return file;
    return Descriptor();
}

QString revealCopy(const Folder &folder, const QByteArray &kept, const QByteArray &forName)
{
    return showCopy(folder, kept, forName, longestName(folder.fd()), 1).path;
}

void sweepFolder(const Folder &folder)
{
    KeptCopies kept(folder);
    bool changed = false;
    // The staging files go first: a copy that a run killed while it moved
    // it by a link and an unlink still has a staging file's name too.
    QList<QByteArray> copies;
    for (const QByteArray &name : namesIn(folder)) {
        if (isStagingFileName(name))
            changed |= removeLeftOver(folder, name);
        else if (isKeptFileName(name))
            copies << name;
    }
    for (const QByteArray &name : std::as_const(copies))
        changed |= kept.reveal(name);
    // A power cut after the notice must not bring the hidden names back.
    if (changed)
        syncFolder(folder.fd());
    kept.tell(copies);
}

void sweepFolder(const QString &folder)
{
    const Place place = folderAt(folder);
    if (!place.error)
        sweepFolder(place.folder);
}

bool sweepFolderIfChanged(const Folder &folder)
{
    const QByteArray &key = folder.path();
    Look now{{}, Clock::now(), {}};
    const bool known = changedAt(folder, &now.changed);
    {
        const std::lock_guard guard(looks().lock);
        const auto last = looks().byFolder.constFind(key);
        if (last != looks().byFolder.cend() && !lookDue(*last, now, known))
            return !known || sameTime(last->changed, now.changed);
        looks().byFolder.insert(key, now);
    }
    sweepFolder(folder);
    const Clock::duration took = Clock::now() - now.at;
    const std::lock_guard guard(looks().lock);
    looks().byFolder[key].took = took;
    return true;
}

void noteOwnChanges(const Folder &folder)
{
    timespec changed;
    if (!changedAt(folder, &changed))
        return;
    const std::lock_guard guard(looks().lock);
    const auto last = looks().byFolder.find(folder.path());
    if (last != looks().byFolder.end())
        last->changed = changed;
}

} // namespace tovaq
