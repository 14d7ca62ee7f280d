#include "office/LibreOffice.h"

#include "platform/CacheFolder.h"
#include "platform/ExternalProgram.h"
#include "platform/RunningPrograms.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QUrl>

#include <atomic>

namespace tovaq {

namespace {

std::atomic<int> runTimeoutMs = 180000;
// How long a call waits for the calls of the user's other windows.
constexpr int ProfileWaitMs = 600000;
// How long a call waits for a LibreOffice left running to end.
constexpr int LeftoverWaitMs = 5000;

// The folders of the work folder: files given as bytes, converted files, and
// LibreOffice's own temporary files.
const QString InFolder = QStringLiteral("/in"), OutFolder = QStringLiteral("/out"),
              TempFolder = QStringLiteral("/tmp");

QString profileFolder() { return userCacheFolder() + QStringLiteral("/libreoffice-profile"); }

// The argument that gives LibreOffice the profile; it is on the command line
// of every process of a run, the launcher's and its worker's.
QString profileArgument()
{
    return QStringLiteral("-env:UserInstallation=") +
           QString::fromLatin1(QUrl::fromLocalFile(profileFolder()).toEncoded());
}

QString workFolder() { return userCacheFolder() + QStringLiteral("/libreoffice-work"); }

// Empties the work folder, of what a call that was killed left too.
bool emptyWorkFolder()
{
    const QString work = workFolder();
    return QDir(work).removeRecursively() && QDir().mkpath(work + InFolder) &&
           QDir().mkpath(work + OutFolder) && QDir().mkpath(work + TempFolder);
}

// Empties the work folder and ends a LibreOffice of the profile still
// running: in the user's turn, it is left from a call that was killed or
// timed out, and it would hold the profile and take the next call's request
// without doing it.
Failure prepareTurn()
{
    if (!endProgramsWithArgument(profileArgument(), LeftoverWaitMs))
        return QStringLiteral("无法结束仍在使用配置文件夹 %1 的 LibreOffice").arg(profileFolder());
    if (!emptyWorkFolder())
        return QStringLiteral("无法清空 LibreOffice 的工作文件夹 %1").arg(workFolder());
    return std::nullopt;
}

// Takes the user's turn at LibreOffice and runs `step` in an empty work
// folder. Only one call uses the profile and the work folder at a time: the
// calls of all the user's windows take turns through a lock file beside them.
Failure inTurn(const std::function<Failure()> &step)
{
    if (libreOfficeProgram().isEmpty())
        return QStringLiteral("没有安装 LibreOffice");
    const QString profile = profileFolder();
    if (!QDir().mkpath(profile))
        return QStringLiteral("无法建立 LibreOffice 的配置文件夹 %1").arg(profile);
    QLockFile lock(profile + QStringLiteral(".lock"));
    lock.setStaleLockTime(0); // a run may be long; only a lock whose process is gone is stale
    if (!lock.tryLock(ProfileWaitMs))
        return lock.error() == QLockFile::LockFailedError
                   ? QStringLiteral("LibreOffice 一直被本用户的另一个调用占用")
                   : QStringLiteral("无法建立锁文件 %1").arg(lock.fileName());
    Failure failure = prepareTurn();
    if (!failure)
        failure = step();
    QDir(workFolder()).removeRecursively();
    return failure;
}

// What LibreOffice wrote, without its own start-up warnings ("Warning:
// failed to launch javaldx ..."), which it writes on runs that succeed too.
QString withoutWarnings(const QString &output)
{
    QStringList kept;
    for (const QString &line : output.split(u'\n', Qt::SkipEmptyParts))
        if (!line.trimmed().startsWith(QStringLiteral("Warning:")))
            kept << line.trimmed();
    return kept.join(u'\n');
}

struct Converted {
    QString path;
    Failure error;
};

// Runs LibreOffice, in the caller's turn, with the user's own profile for this
// program, so a desktop instance the user has open neither blocks the run nor
// receives it; its temporary files go into the work folder. The failure is
// the run's exit status, or the converted file that is missing, with what
// LibreOffice said beside its warnings.
Converted convert(const QString &file, const QString &format)
{
    const QString outputFolder = workFolder() + OutFolder;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), workFolder() + TempFolder);
    const ProgramRun run =
        runProgram(QStringLiteral("LibreOffice"), libreOfficeProgram(),
                   {QStringLiteral("--headless"), QStringLiteral("--norestore"), profileArgument(),
                    QStringLiteral("--convert-to"), format, QStringLiteral("--outdir"), outputFolder, file},
                   runTimeoutMs, environment);
    const QString said = withoutWarnings(run.output);
    if (run.error)
        return {QString(), withOutput(*run.error, said)};
    if (run.exitCode != 0)
        return {QString(),
                withOutput(QStringLiteral("LibreOffice 报告错误（退出码 %1）").arg(run.exitCode), said)};
    const QString out = outputFolder + u'/' + QFileInfo(file).completeBaseName() + u'.' + format;
    if (!QFileInfo(out).isFile())
        return {QString(), withOutput(QStringLiteral("LibreOffice 没有生成转换后的文件"), said)};
    return {out, std::nullopt};
}

} // namespace

int setLibreOfficeTimeout(int ms) { return runTimeoutMs.exchange(ms); }

QString libreOfficeProgram()
{
    for (const char *name : {"soffice", "libreoffice"})
        if (const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name)); !found.isEmpty())
            return found;
    return QString();
}

Failure convertWithLibreOffice(const QString &file, const QString &format,
                               const std::function<Failure(const QString &converted)> &use)
{
    return inTurn([&]() -> Failure {
        const Converted converted = convert(file, format);
        return converted.error ? converted.error : use(converted.path);
    });
}

// The bytes are written into the work folder under a name of the program's
// own, which only tells their format.
std::optional<QByteArray> convertBytesWithLibreOffice(const QByteArray &bytes, const QString &from,
                                                      const QString &to, QString *error)
{
    std::optional<QByteArray> result;
    const Failure failure = inTurn([&]() -> Failure {
        const QString source = workFolder() + InFolder + QStringLiteral("/source.") + from;
        if (Failure f = writeBytes(source, bytes, FileSync::Unsynced))
            return f;
        const Converted converted = convert(source, to);
        if (converted.error)
            return converted.error;
        QFile file(converted.path);
        if (file.open(QIODevice::ReadOnly))
            result = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return QStringLiteral("无法读取转换后的文件");
        return std::nullopt;
    });
    if (failure)
        *error = *failure;
    return failure ? std::nullopt : result;
}

} // namespace tovaq
