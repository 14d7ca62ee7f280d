#include "platform/FolderWalk.h"

#include "platform/UserNames.h"

#include <QDir>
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
// How often a folder that changed between the look at it and its opening is
// looked at again before the walk gives up.
constexpr int MostChanges = 40;
// How many folders one walk makes at most, so that someone who keeps
// removing them cannot keep it making them for ever.
constexpr int MostMade = 4096;

// The reason a walk gives up on a path whose folders keep changing under it.
QString changingReason() { return QStringLiteral("（保存时路径中的文件夹一再被换掉）"); }

// The folder `name` of the folder `at` (never a link), held open to be read
// (listed, synced) where its user may read it, otherwise as a mere place.
Descriptor openPlace(int at, const char *name)
{
    Descriptor folder(::openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (folder.isOpen() || errno != EACCES)
        return folder;
    return Descriptor(::openat(at, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// The names of a path, in order, without the empty ones and ".".
QList<QByteArray> namesOf(const QByteArray &path)
{
    QList<QByteArray> names;
    for (const QByteArray &name : path.split('/'))
        if (!name.isEmpty() && name != ".")
            names << name;
    return names;
}

QByteArray linkText(int at, const QByteArray &name)
{
    char text[PATH_MAX];
    const ssize_t n = ::readlinkat(at, name.constData(), text, sizeof text);
    if (n == 0)
        errno = ENOENT;
    return n > 0 ? QByteArray(text, n) : QByteArray();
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

// One walk down a path: the folder it stands in, open, and its real path.
class Walk {
public:
    // Starts where `path` starts: the root, or the working folder. With
    // `make`, a folder of the path that is missing is made.
    Walk(const QByteArray &path, bool make);
    // Goes down every name of the path; the last one, when `file`, only
    // when it is a link (then into where it leads) or a folder it must be.
    Place walk(bool file);

private:
    bool start(bool fromRoot);
    // Goes into the folder `name` of the current one, when it is one and
    // no link; false when it is not.
    bool entered(const QByteArray &name);
    // Goes into the folder `name` of the current one, looked at as `st`;
    // false (errno set) when it is not one.
    bool enter(const QByteArray &name, const struct stat &st);
    bool up();
    bool madeAgain(const QByteArray &name);
    // Reads the link `name` of the current folder into the names still to
    // walk; false with `m_reason` when it may not be followed.
    bool follow(const QByteArray &name, const struct stat &st);
    Place failed(int error) const;
    // Where the walk ends: the current folder, and `name` in it.
    Place here(const QByteArray &name);

    Descriptor m_at;
    QByteArray m_real;
    QList<QByteArray> m_todo;
    int m_links = 0;
    int m_changes = 0;
    int m_made = 0;
    bool m_make;
    QString m_reason;
};

Walk::Walk(const QByteArray &path, bool make) : m_todo(namesOf(path)), m_make(make)
{
    start(path.startsWith('/'));
}

bool Walk::start(bool fromRoot)
{
    if (fromRoot) {
        m_at = openPlace(AT_FDCWD, "/");
        m_real = "/";
        return m_at.isOpen();
    }
    m_at = openPlace(AT_FDCWD, ".");
    m_real = QFile::encodeName(QDir::currentPath());
    return m_at.isOpen();
}

Place Walk::failed(int error) const
{
    Place place;
    place.error = error ? error : EIO;
    place.reason = m_reason;
    return place;
}

Place Walk::here(const QByteArray &name)
{
    Place place;
    place.folder = Folder(std::move(m_at), QFile::decodeName(m_real));
    place.name = QFile::decodeName(name);
    return place;
}

bool Walk::up()
{
    if (m_real == "/")
        return true;
    Descriptor parent = openPlace(m_at.fd(), "..");
    if (!parent.isOpen())
        return false;
    m_at = std::move(parent);
    m_real = parentOf(m_real);
    return true;
}

bool Walk::entered(const QByteArray &name)
{
    Descriptor next = openPlace(m_at.fd(), name.constData());
    if (!next.isOpen())
        return false;
    m_at = std::move(next);
    m_real = joined(m_real, name);
    return true;
}

bool Walk::enter(const QByteArray &name, const struct stat &st)
{
    if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    Descriptor next = openPlace(m_at.fd(), name.constData());
    struct stat opened;
    if (next.isOpen() && ::fstat(next.fd(), &opened) == 0 && opened.st_dev == st.st_dev &&
        opened.st_ino == st.st_ino) {
        m_at = std::move(next);
        m_real = joined(m_real, name);
        return true;
    }
    // Another folder, or a link, took the name between the look and the
    // opening: the name is looked at again.
    if (++m_changes > MostChanges) {
        m_reason = changingReason();
        errno = EAGAIN;
        return false;
    }
    m_todo.prepend(name);
    return true;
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
    return true;
}

bool Walk::follow(const QByteArray &name, const struct stat &st)
{
    struct stat folder;
    if (::fstat(m_at.fd(), &folder) != 0)
        return false;
    if (!mayFollow(folder, st)) {
        m_reason = plantedLinkReason(QFile::decodeName(joined(m_real, name)), st.st_uid);
        errno = EPERM;
        return false;
    }
    if (++m_links > MostLinks) {
        errno = ELOOP;
        return false;
    }
    const QByteArray text = linkText(m_at.fd(), name);
    if (text.isEmpty())
        return false;
    m_todo = namesOf(text) + m_todo;
    // A relative link counts from the folder it stands in.
    return !text.startsWith('/') || start(true);
}

Place Walk::walk(bool file)
{
    if (!m_at.isOpen())
        return failed(errno);
    while (!m_todo.isEmpty()) {
        const QByteArray name = m_todo.takeFirst();
        const bool last = m_todo.isEmpty();
        if (name == "..") {
            if (!up())
                return failed(errno);
            continue;
        }
        // A folder of the path is held at once; only what is not one (a
        // link, the file, a missing name) is looked at.
        if (!(last && file) && entered(name))
            continue;
        struct stat st;
        if (::fstatat(m_at.fd(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT && last && file)
                return here(name);
            if (errno != ENOENT || !m_make || !madeAgain(name))
                return failed(errno);
            continue;
        }
        if (S_ISLNK(st.st_mode)) {
            if (!follow(name, st))
                return failed(errno);
            continue;
        }
        if (last && file)
            return here(name);
        if (!enter(name, st))
            return failed(errno);
    }
    // A path that ends in a folder (or in "/", "..") names no file in it.
    return file ? failed(EISDIR) : here(QByteArray());
}

} // namespace

QString Folder::filePath(const QString &name) const
{
    return m_path == u"/" ? m_path + name : m_path + u'/' + name;
}

Descriptor Folder::openForReading() const
{
    return Descriptor(::openat(m_place.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

bool mayFollow(const struct stat &folder, const struct stat &link)
{
    const bool openToOthers = (folder.st_mode & S_ISVTX) && (folder.st_mode & (S_IWGRP | S_IWOTH));
    return !openToOthers || link.st_uid == ::geteuid() || link.st_uid == folder.st_uid;
}

QString plantedLinkReason(const QString &link, uid_t owner)
{
    return QStringLiteral("（%1 是另一个用户（%2）在共享的文件夹中建立的链接，保存不会跟随它）")
        .arg(link, userName(owner));
}

namespace {

Place walked(const QString &path, bool file, bool make = false)
{
    if (path.isEmpty()) {
        Place none;
        none.error = ENOENT;
        return none;
    }
    return Walk(QFile::encodeName(path), make).walk(file);
}

} // namespace

Place placeOf(const QString &path) { return walked(path, true); }

Place folderAt(const QString &path) { return walked(path, false); }

Place madeFolderAt(const QString &path) { return walked(path, false, true); }

} // namespace tovaq
