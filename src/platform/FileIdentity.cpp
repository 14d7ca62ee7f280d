#include "platform/FileIdentity.h"

#include <QFile>

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

namespace tovaq {

namespace {

// As many links as the kernel follows in one path.
constexpr int MostLinks = 40;

// The folder of a path as the system resolves it, with no link left in it.
QByteArray realFolder(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(folder.constData(), nullptr),
                                                           &std::free);
    return real ? QByteArray(real.get()) : QByteArray();
}

QByteArray linkText(const QByteArray &link)
{
    char text[PATH_MAX];
    const ssize_t n = ::readlink(link.constData(), text, sizeof text);
    return n > 0 ? QByteArray(text, n) : QByteArray();
}

} // namespace

RealFile realFile(const QString &path)
{
    if (path.isEmpty())
        return {QString(), ENOENT};
    QByteArray at = QFile::encodeName(path);
    for (int links = 0; links <= MostLinks; ++links) {
        errno = 0;
        const QByteArray folder = realFolder(at);
        if (folder.isEmpty())
            return {QString(), errno ? errno : ENOENT};
        const QByteArray file = (folder == "/" ? folder : folder + '/') + at.mid(at.lastIndexOf('/') + 1);
        struct stat st;
        if (::lstat(file.constData(), &st) != 0)
            return {QFile::decodeName(file), errno == ENOENT ? 0 : errno};
        if (!S_ISLNK(st.st_mode))
            return {QFile::decodeName(file), 0};
        const QByteArray text = linkText(file);
        if (text.isEmpty())
            return {QString(), errno ? errno : ENOENT};
        // A relative link counts from the real folder it stands in.
        at = text.startsWith('/') ? text : folder + '/' + text;
    }
    return {QString(), ELOOP};
}

namespace {

bool hasIdentity(int fd, const struct stat &old)
{
    struct stat now;
    return ::fstat(fd, &now) == 0 && now.st_uid == old.st_uid && now.st_gid == old.st_gid &&
           (now.st_mode & 07777) == (old.st_mode & 07777);
}

} // namespace

bool sameIdentity(const Identity &a, const Identity &b)
{
    return a.st.st_dev == b.st.st_dev && a.st.st_ino == b.st.st_ino && a.st.st_nlink == b.st.st_nlink &&
           a.st.st_uid == b.st.st_uid && a.st.st_gid == b.st.st_gid && a.st.st_mode == b.st.st_mode &&
           a.attributes == b.attributes;
}

// The mode after the owner, as a change of owner clears setuid and setgid;
// the attributes last, as a mode changes an ACL's mask. An ACL set gives the
// group bits its mask, which the old file's group bits are.
bool takeIdentity(int fd, const Identity &old)
{
    if (!old.attributes)
        return false;
    if (!hasIdentity(fd, old.st) &&
        (::fchown(fd, old.st.st_uid, old.st.st_gid) != 0 || ::fchmod(fd, old.st.st_mode & 07777) != 0))
        return false;
    return setAttributes(fd, *old.attributes) && hasIdentity(fd, old.st);
}

} // namespace tovaq
