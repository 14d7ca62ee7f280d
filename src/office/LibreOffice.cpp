#include "office/LibreOffice.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace tovaq {

namespace {

constexpr int RunTimeoutMs = 180000;

// Runs LibreOffice with its own profile, so a desktop instance the user has
// open neither blocks the run nor receives it.
Failure runLibreOffice(const QStringList &arguments)
{
    const QString program = libreOfficeProgram();
    if (program.isEmpty())
        return QStringLiteral("没有安装 LibreOffice");
    const QString profile = QDir::tempPath() + QStringLiteral("/tovaq-libreoffice-profile");
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, QStringList{QStringLiteral("--headless"), QStringLiteral("--norestore"),
                                       QStringLiteral("-env:UserInstallation=") +
                                           QUrl::fromLocalFile(profile).toString()} +
                               arguments);
    if (!process.waitForStarted())
        return QStringLiteral("LibreOffice 无法启动");
    if (!process.waitForFinished(RunTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return QStringLiteral("LibreOffice 没有在规定时间内完成");
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QStringLiteral("LibreOffice 报告错误：%1")
            .arg(QString::fromLocal8Bit(process.readAll()).trimmed());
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

Failure printWithLibreOffice(const QString &file) { return runLibreOffice({QStringLiteral("-p"), file}); }

} // namespace tovaq
