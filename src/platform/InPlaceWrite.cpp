#include "platform/InPlaceWrite.h"

#include "platform/FileLock.h"
#include "platform/NewFile.h"
#include "platform/OpenFile.h"
#include "platform/StagedFile.h"
#include "platform/WriteFailure.h"
#include "platform/WriteNotices.h"

#include <QDir>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tovaq {

namespace {

const QString KeptPrefix = StagingPrefix + QStringLiteral("kept.");
const QString KeptMark = QStringLiteral("原来的内容");
// The numbers a visible copy's name has room for.
constexpr int MostCopies = 999;

// Where the old bytes of `target` are kept while it is written.
QString keptPath(const QFileInfo &target, const QString &token)
{
    return target.dir().filePath(KeptPrefix + token + u'.' + target.fileName());
}

// The name of the file a kept copy's name stands for.
QString keptFor(const QString &keptName)
{
    const QString rest = keptName.mid(KeptPrefix.size());
    const qsizetype dot = rest.indexOf(u'.');
    return dot < 0 ? rest : rest.mid(dot + 1);
}

// The n-th name the old bytes of `name` may take where the user sees them:
// the name with the mark before its extension, so the copy opens as the
// file did.
QString visibleName(const QString &name, int n)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    const qsizetype cut = dot > 0 ? dot : name.size();
    const QString mark = n == 1 ? KeptMark : QStringLiteral("%1 %2").arg(KeptMark).arg(n);
    return name.left(cut) + u'（' + mark + u'）' + name.mid(cut);
}

// Whether the folder of `target` takes both names its old bytes may need,
// hidden under `token` and in sight.
bool roomForKeptNames(const QFileInfo &target, const QString &token)
{
    const long most = ::pathconf(QFile::encodeName(target.absolutePath()).constData(), _PC_NAME_MAX);
    const auto fits = [most](const QString &name) {
        return most <= 0 || QFile::encodeName(name).size() <= most;
    };
    return fits(QFileInfo(keptPath(target, token)).fileName()) &&
           fits(visibleName(target.fileName(), MostCopies));
}

// Gives the kept copy at `kept`, of the file named `forName`, the first
// visible name free beside it; that name, empty when it could not.
QString reveal(const QString &kept, const QString &forName)
{
    const QDir dir = QFileInfo(kept).dir();
    const NewFile shown = nameFreely(kept, [&](int n) { return dir.filePath(visibleName(forName, n)); });
    if (!shown.path.isEmpty())
        QFile::remove(kept);
    return shown.path;
}

void revealKilledWrites(const QString &folder)
{
    const QDir dir(folder);
    for (const QString &name :
         dir.entryList(QStringList{KeptPrefix + u'*'}, QDir::Files | QDir::Hidden | QDir::System)) {
        const QString kept = dir.filePath(name);
        // Held while it is named, so no other run names it too.
        const Descriptor left = claimLeftOver(kept);
        if (!left.isOpen())
            continue;
        const QString forName = keptFor(name);
        if (const QString shown = reveal(kept, forName); !shown.isEmpty())
            tellWriteNotice(
                QStringLiteral("上次保存文件 %1 时程序中断了，文件可能不完整。它保存前的内容留在了 %2。")
                    .arg(dir.filePath(forName), shown));
    }
}

// The old bytes of the open file `fd` into the staging file, synced when
// asked, then under the kept copy's name; that name, empty (errno set) when
// a step failed.
QString keepOldBytes(int fd, const QFileInfo &target, StagedFile &staged, bool sync)
{
    const QString kept = keptPath(target, staged.token());
    if (!copyContent(fd, staged.handle()) || !staged.finish(sync) || !staged.renameTo(kept) ||
        (sync && !syncFolder(target.absolutePath())))
        return QString();
    return kept;
}

bool cut(int fd) { return ::ftruncate(fd, 0) == 0 && ::lseek(fd, 0, SEEK_SET) == 0; }

InPlaceResult failed(int error, const QString &reason) { return {false, error, reason}; }

InPlaceResult failed(int error) { return failed(error, writeFailureReason(error)); }

// After a write that failed part way: the old bytes back into the file
// written, or, where even they cannot go back, the kept copy where the user
// sees it. The reason names where the old bytes are when they are not back.
QString putBack(int fd, const QString &kept, const QFileInfo &target, StagedFile &staged, int error)
{
    if (cut(fd) && copyContent(staged.handle(), fd) && ::fsync(fd) == 0) {
        QFile::remove(kept);
        return writeFailureReason(error);
    }
    const QString shown = reveal(kept, target.fileName());
    return writeFailureReason(error) +
           QStringLiteral("；文件原来的内容留在了 %1").arg(shown.isEmpty() ? kept : shown);
}

} // namespace

void revealKilledWritesOnce(const QString &folder)
{
    static FoldersOnce revealed;
    if (revealed.firstTime(QDir(folder).absolutePath()))
        revealKilledWrites(folder);
}

InPlaceResult writeInPlace(const QString &target, QByteArrayView bytes, StagedFile &staged, bool sync)
{
    const QFileInfo info(target);
    if (!roomForKeptNames(info, staged.token()))
        return failed(ENAMETOOLONG);
    // No link is followed and nothing waits on a named pipe: the file is the
    // regular one that was looked at, or nothing is written.
    errno = 0;
    const Descriptor file(
        ::open(QFile::encodeName(target).constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st;
    if (!file.isOpen() || ::fstat(file.fd(), &st) != 0)
        return failed(errno);
    if (const QString refused = refusalReason(st); !refused.isEmpty())
        return failed(0, refused);
    // Two windows writing one file in place take turns, as does any program
    // that locks the file while it writes it.
    if (!lockFile(file.fd()))
        return failed(errno);
    revealKilledWrites(info.absolutePath());
    const QString kept = keepOldBytes(file.fd(), info, staged, sync);
    if (kept.isEmpty())
        return failed(errno);
    if (cut(file.fd()) && writeAll(file.fd(), bytes) && (!sync || ::fsync(file.fd()) == 0)) {
        QFile::remove(kept);
        return {};
    }
    const int error = errno;
    return failed(error, putBack(file.fd(), kept, info, staged, error));
}

} // namespace tovaq
