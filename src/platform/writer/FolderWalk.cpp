#include "platform/writer/FolderWalk.h"

#include "platform/writer/UserNames.h"
#include "platform/writer/WriteFailure.h"

#include <QFile>
#include <QList>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace tovaq {

namespace {

// As many links as the system follows in one path.
constexpr int MostLinks = 40;
// How often a folder the walk is to make is found made by another program
// before the walk gives up.
constexpr int MostChanges = 40;
// How many folders one walk makes at most, so that someone who keeps
// removing them cannot keep it making them for ever.
constexpr int MostMade = 4096;

// The reason a walk gives up on a path whose folders keep changing under it.
QString changingReason() { return QStringLiteral("（保存时路径中的文件夹一再被换掉）"); }

// The reason a file is not written at a path that ends in "/".
QString folderPathReason() { return QStringLiteral("（路径以“/”结尾，指的是文件夹而不是文件）"); }

// The replacement mark (U+FFFD) as a name holds it, where a name of bytes
// that are not text was read as text: that name is not the file's.
constexpr char ReplacementMark[] = "\xEF\xBF\xBD";

// The reason a name given with a replacement mark names no file: the
// program does not make a file or folder under it.
QString unreadableNameReason()
{
    return QStringLiteral("（名称中有无法读作文字的字符，没有这个名称的文件或文件夹）");
}

bool isSharedSticky(const struct stat &folder)
{
    return (folder.st_mode & S_ISVTX) && (folder.st_mode & (S_IWGRP | S_IWOTH));
}

bool isStickyForEveryone(const struct stat &folder)
{
    return (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
}

// Whether the user `uid` is a stranger to the folder `folder`: neither the
// saving user, nor the administrator, nor the folder's owner.
bool isStranger(uid_t uid, const struct stat &folder)
{
    return uid != ::geteuid() && uid != 0 && uid != folder.st_uid;
}

// The names of a path, in order, without the empty ones and "."; a path
// that ends in "/" (or "/.") ends in "." all the same, as it names a folder.
QList<QByteArray> namesOf(const QByteArray &path)
{
    QList<QByteArray> names;
    for (const QByteArray &name : path.split('/'))
        if (!name.isEmpty() && name != ".")
            names << name;
    if (path.endsWith('/') || path.endsWith("/.") || path == ".")
        names << QByteArray(".");
    return names;
}

QByteArray joined(const QByteArray &folder, const QByteArray &name)
{
    return folder == "/" ? folder + name : folder + '/' + name;
}

QByteArray parentOf(const QByteArray &folder)
{
    const qsizetype slash = folder.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : folder.left(slash);
}

// The folder held as `place` (a mere place, O_PATH) opened to be read where
// its user may read it; the place itself where not.
bool readable(Descriptor &place)
{
    Descriptor opened(::openat(place.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!opened.isOpen())
        return errno == EACCES;
    place = std::move(opened);
    return true;
}

// The folder `name` of the folder `at`, held open to be read where its user
// may read it, else as a mere place.
Descriptor openFolder(int at, const char *name)
{
    Descriptor folder(::openat(at, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.isOpen() && errno == EACCES)
        folder = Descriptor(::openat(at, name, O_PATH | O_DIRECTORY | O_CLOEXEC));
    return folder;
}

// The working folder's path, as the system holds it; empty (errno set)
// when it has none, removed, say.
QByteArray workingFolder()
{
    char path[PATH_MAX];
    return ::getcwd(path, sizeof path) ? QByteArray(path) : QByteArray();
}

// One walk down a path: the folder it stands in, open, and its real path.
class Walk {
public:
    // Starts at the root; a relative path goes down the working folder's
    // path first. With `make`, a folder of the path that is missing is made.
    Walk(const QByteArray &path, bool make);
    // Goes down every name of the path; the last one, when `file`, only
    // when it is a link (then into where it leads) or a folder it must be.
    Place walk(bool file);

private:
    enum class Step { Taken, NotAFolder, Refused };
    enum class Look { Went, Ended, Failed };

    bool startAtRoot();
    // Goes into the folder `name` of the current one at once, when it is one
    // and no link.
    Step entered(const QByteArray &name);
    // Goes into the folder `place`, the name `name` of the current one,
    // looked at as `st`; false (m_reason set) where a stranger made it.
    bool moveInto(Descriptor place, const QByteArray &name, const struct stat &st);
    // Looks at the name `name` of the current one, held so that what it is
    // cannot change in between, and goes down it: into a folder, or along a
    // link; or, when it is the `end` of a file's path and no link, ends there.
    Look look(const QByteArray &name, bool end);
    bool up();
    // Whether the name `name`, missing, is one of the given path's that holds
    // a replacement mark, or a folder to be made above one (m_reason set
    // then): no file or folder is made under it, nor the folders above it,
    // as the file meant has another name.
    bool unreadable(const QByteArray &name);
    // Whether a name of the given path still to walk holds a replacement
    // mark, where a folder is about to be made: no folder is made for a
    // path that is refused further on, whether the marked name would lie
    // in the new folder, below it, or past a ".." (of the path's or of a
    // link's) beside it. Looked for once: the given names still to walk
    // only grow fewer.
    bool markedInMade();
    bool madeAgain(const QByteArray &name);
    // Reads the link `link`, the name `name` of the current folder, into the
    // names still to walk; false with `m_reason` when it may not be followed.
    bool follow(const Descriptor &link, const QByteArray &name, const struct stat &st);
    Place failed(int error) const;
    // Where the walk ends: the current folder, and `name` in it.
    Place here(const QByteArray &name);

    Descriptor m_at;
    struct stat m_here {}; // the current folder, as it was entered
    QByteArray m_real;
    // Whose links are followed in each folder of the real path, the root's
    // first and the current one's last.
    QList<LinkTrust> m_trust;
    QList<QByteArray> m_todo;
    // How many names at the end of m_todo are the given path's own, rather
    // than the working folder's or a link's, which are the file system's.
    qsizetype m_given = 0;
    // Whether the name being looked at is one of them.
    bool m_lookingAtGiven = false;
    // Whether the given names still to walk hold no mark, once looked at.
    bool m_noMarkInMade = false;
    int m_links = 0;
    int m_changes = 0;
    int m_made = 0;
    bool m_make;
    QString m_reason;
};

Walk::Walk(const QByteArray &path, bool make) : m_todo(namesOf(path)), m_given(m_todo.size()), m_make(make)
{
    if (!path.startsWith('/')) {
        const QByteArray working = workingFolder();
        if (working.isEmpty())
            return;
        m_todo = namesOf(working) + m_todo;
    }
    startAtRoot();
}

bool Walk::startAtRoot()
{
    m_at = openFolder(AT_FDCWD, "/");
    m_real = "/";
    m_trust = {LinkTrust()};
    if (!m_at.isOpen() || ::fstat(m_at.fd(), &m_here) != 0)
        return false;
    m_trust = {LinkTrust().below(m_here)};
    return true;
}

Place Walk::failed(int error) const
{
    Place place;
    place.error = error ? error : EIO;
    place.reason = m_reason.isEmpty() ? writeFailureReason(place.error) : m_reason;
    return place;
}

Place Walk::here(const QByteArray &name)
{
    Place place;
    place.folder = Folder(std::move(m_at), m_real, m_trust.last());
    place.name = name;
    return place;
}

bool Walk::up()
{
    if (m_real == "/")
        return true;
    Descriptor parent = openFolder(m_at.fd(), "..");
    if (!parent.isOpen() || ::fstat(parent.fd(), &m_here) != 0)
        return false;
    m_at = std::move(parent);
    m_real = parentOf(m_real);
    m_trust.removeLast();
    return true;
}

bool Walk::moveInto(Descriptor place, const QByteArray &name, const struct stat &st)
{
    // What the program makes for itself goes in no folder a stranger made
    // first where anyone may make one: it would be the stranger's to read.
    if (m_make && isStickyForEveryone(m_here) && isStranger(st.st_uid, m_here)) {
        m_reason = QStringLiteral("（%1 是另一个用户（%2）在共享的文件夹中先建立的文件夹，本程序不会把结果放进去）")
                       .arg(QFile::decodeName(joined(m_real, name)), userName(st.st_uid));
        errno = EPERM;
        return false;
    }
    m_trust << m_trust.last().below(st);
    m_here = st;
    m_at = std::move(place);
    m_real = joined(m_real, name);
    return true;
}

Walk::Step Walk::entered(const QByteArray &name)
{
    Descriptor next(::openat(m_at.fd(), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st;
    if (!next.isOpen() || ::fstat(next.fd(), &st) != 0)
        return Step::NotAFolder;
    return moveInto(std::move(next), name, st) ? Step::Taken : Step::Refused;
}

bool Walk::unreadable(const QByteArray &name)
{
    if (!(m_lookingAtGiven && name.contains(ReplacementMark)) && !(m_make && markedInMade()))
        return false;
    m_reason = unreadableNameReason();
    errno = EILSEQ;
    return true;
}

bool Walk::markedInMade()
{
    const qsizetype firstGiven = m_todo.size() - m_given;
    for (qsizetype at = firstGiven; !m_noMarkInMade && at < m_todo.size(); ++at)
        if (m_todo[at].contains(ReplacementMark))
            return true;
    m_noMarkInMade = true;
    return false;
}

// Makes the missing folder `name` of the current one, to be walked into
// next; one that another program made meanwhile will do.
bool Walk::madeAgain(const QByteArray &name)
{
    const bool made = ::mkdirat(m_at.fd(), name.constData(), 0777) == 0;
    if (!made && errno != EEXIST)
        return false;
    if (made ? ++m_made > MostMade : ++m_changes > MostChanges) {
        m_reason = changingReason();
        errno = EAGAIN;
        return false;
    }
    m_todo.prepend(name);
    if (m_lookingAtGiven)
        ++m_given;
    return true;
}

bool Walk::follow(const Descriptor &link, const QByteArray &name, const struct stat &st)
{
    if (!m_trust.last().follows(st.st_uid)) {
        m_reason = plantedLinkReason(QFile::decodeName(joined(m_real, name)), st.st_uid);
        errno = EPERM;
        return false;
    }
    if (++m_links > MostLinks) {
        errno = ELOOP;
        return false;
    }
    // The link read is the one looked at, through the place it is held as.
    char text[PATH_MAX];
    const ssize_t n = ::readlinkat(link.fd(), "", text, sizeof text);
    if (n <= 0) {
        if (n == 0)
            errno = ENOENT;
        return false;
    }
    const QByteArray target(text, n);
    m_todo = namesOf(target) + m_todo;
    // A relative link counts from the folder it stands in.
    return !target.startsWith('/') || startAtRoot();
}

Walk::Look Walk::look(const QByteArray &name, bool end)
{
    Descriptor place(::openat(m_at.fd(), name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat st;
    if (!place.isOpen()) {
        if (errno == ENOENT && unreadable(name))
            return Look::Failed;
        if (errno == ENOENT && end)
            return Look::Ended;
        return errno == ENOENT && m_make && madeAgain(name) ? Look::Went : Look::Failed;
    }
    if (::fstat(place.fd(), &st) != 0)
        return Look::Failed;
    if (S_ISLNK(st.st_mode))
        return follow(place, name, st) ? Look::Went : Look::Failed;
    if (end)
        return Look::Ended;
    if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return Look::Failed;
    }
    return readable(place) && moveInto(std::move(place), name, st) ? Look::Went : Look::Failed;
}

Place Walk::walk(bool file)
{
    if (!m_at.isOpen())
        return failed(errno);
    while (!m_todo.isEmpty()) {
        m_lookingAtGiven = m_todo.size() <= m_given;
        if (m_lookingAtGiven)
            --m_given;
        const QByteArray name = m_todo.takeFirst();
        const bool end = file && m_todo.isEmpty();
        if (name == "..") {
            if (!up())
                return failed(errno);
            continue;
        }
        // A link that ends in "/" stands for a folder.
        if (name == ".") {
            if (end)
                return failed(EISDIR);
            continue;
        }
        // A folder of the path is held at once; only what is not one (a
        // link, the file, a missing name) is looked at.
        if (!end) {
            const Step step = entered(name);
            if (step == Step::Refused)
                return failed(errno);
            if (step == Step::Taken)
                continue;
        }
        switch (look(name, end)) {
        case Look::Went: break;
        case Look::Ended: return here(name);
        case Look::Failed: return failed(errno);
        }
    }
    // A path that ends in a folder (or in "..") names no file in it.
    return file ? failed(EISDIR) : here(QByteArray());
}

Place walked(const QString &path, bool file, bool make = false)
{
    Place none;
    if (path.isEmpty()) {
        none.error = ENOENT;
        none.reason = writeFailureReason(ENOENT);
        return none;
    }
    const QByteArray names = QFile::encodeName(path);
    // The system would read such a path only up to its first null
    // character, and write under a name no one gave.
    if (names.contains('\0')) {
        none.error = EINVAL;
        none.reason = QStringLiteral("（路径中有空字符）");
        return none;
    }
    // A path that ends in "/" names a folder, whether it is there or not.
    if (file && (names.endsWith('/') || names.endsWith("/."))) {
        none.error = EISDIR;
        none.reason = folderPathReason();
        return none;
    }
    return Walk(names, make).walk(file);
}

} // namespace

LinkTrust LinkTrust::below(const struct stat &folder) const
{
    LinkTrust trust = *this;
    if (!isSharedSticky(folder))
        return trust;
    if (!trust.m_shared) {
        trust.m_shared = true;
        trust.m_ownerKnown = true;
        trust.m_owner = folder.st_uid;
    } else if (trust.m_owner != folder.st_uid) {
        trust.m_ownerKnown = false;
    }
    return trust;
}

bool LinkTrust::follows(uid_t maker) const
{
    return !m_shared || maker == ::geteuid() || maker == 0 || (m_ownerKnown && maker == m_owner);
}

QByteArray Folder::filePath(const QByteArray &name) const { return joined(m_path, name); }

QString Folder::shownPath() const { return QFile::decodeName(m_path); }

QString Folder::shownFilePath(const QByteArray &name) const { return QFile::decodeName(filePath(name)); }

Descriptor Folder::openForReading() const
{
    return Descriptor(::openat(m_place.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

QString plantedLinkReason(const QString &link, uid_t owner)
{
    return QStringLiteral("（%1 是另一个用户（%2）在共享的文件夹中建立的链接，保存不会跟随它）")
        .arg(link, userName(owner));
}

QString linkInNameReason(const Folder &folder, const QByteArray &name, const struct stat &link)
{
    if (!folder.trust().follows(link.st_uid))
        return plantedLinkReason(folder.shownFilePath(name), link.st_uid);
    return QStringLiteral("（保存时文件的名称被换成了链接）");
}

QString strangersFileReason(int folder, const struct stat &file, const QString &path)
{
    struct stat st;
    if (::fstat(folder, &st) != 0 || !isStickyForEveryone(st) || !isStranger(file.st_uid, st))
        return QString();
    return QStringLiteral("（%1 是另一个用户（%2）在共享的文件夹中先建立的文件，本程序不会把内容写进去）")
        .arg(path, userName(file.st_uid));
}

Place placeOf(const QString &path) { return walked(path, true); }

Place folderAt(const QString &path) { return walked(path, false); }

Place madeFolderAt(const QString &path) { return walked(path, false, true); }

} // namespace tovaq
