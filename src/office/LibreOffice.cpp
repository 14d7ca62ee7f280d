#include "office/LibreOffice.h"

#include "platform/CacheFolder.h"
#include "platform/ExternalProgram.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QUrl>

namespace tovaq {

namespace {

constexpr int RunTimeoutMs = 180000;
// How long a run waits for the runs of the user's other windows.
constexpr int ProfileWaitMs = 600000;

// Runs LibreOffice with the user's own profile for this program, so a desktop
// instance the user has open neither blocks the run nor receives it. Only one
// run uses the profile at a time: the runs of all the user's windows take
// turns through a lock file beside it.
Failure runLibreOffice(const QStringList &arguments)
{
    const QString program = libreOfficeProgram();
    if (program.isEmpty())
        return QStringLiteral("没有安装 LibreOffice");
    const QString profile = userCacheFolder() + QStringLiteral("/libreoffice-profile");
    if (!QDir().mkpath(profile))
        return QStringLiteral("无法建立 LibreOffice 的配置文件夹 %1").arg(profile);
    QLockFile lock(profile + QStringLiteral(".lock"));
    lock.setStaleLockTime(0); // a run may be long; only a lock whose process is gone is stale
    if (!lock.tryLock(ProfileWaitMs))
        return lock.error() == QLockFile::LockFailedError
                   ? QStringLiteral("LibreOffice 一直被本用户的另一个调用占用")
                   : QStringLiteral("无法建立锁文件 %1").arg(lock.fileName());
    const ProgramRun run =
        runProgram(QStringLiteral("LibreOffice"), program,
                   QStringList{QStringLiteral("--headless"), QStringLiteral("--norestore"),
                               QStringLiteral("-env:UserInstallation=") +
                                   QString::fromLatin1(QUrl::fromLocalFile(profile).toEncoded())} +
                       arguments,
                   RunTimeoutMs);
    if (run.error)
        return run.error;
    if (run.exitCode != 0)
        return QStringLiteral("LibreOffice 报告错误：%1").arg(run.output);
    return std::nullopt;
}

} // namespace

QString libreOfficeProgram()
{
    for (const char *name : {"soffice", "libreoffice"})
        if (const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name)); !found.isEmpty())
            return found;
    return QString();
}

Converted convertWithLibreOffice(const QString &file, const QString &format, const QString &outputFolder)
{
    if (Failure f = runLibreOffice(
            {QStringLiteral("--convert-to"), format, QStringLiteral("--outdir"), outputFolder, file}))
        return {QString(), f};
    const QString out = outputFolder + u'/' + QFileInfo(file).completeBaseName() + u'.' + format;
    if (!QFileInfo(out).isFile())
        return {QString(), QStringLiteral("LibreOffice 没有生成转换后的文件")};
    return {out, std::nullopt};
}

} // namespace tovaq
