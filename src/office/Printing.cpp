#include "office/Printing.h"

#include "office/LibreOffice.h"
#include "platform/ExternalProgram.h"
#include "platform/TextFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace tovaq {

namespace {

constexpr int PrintServiceTimeoutMs = 60000;

// A job name not yet used in the folder: "a.xlsx", then "a (2).xlsx", ...
QString freeJobPath(const QDir &folder, const QString &jobName)
{
    const QFileInfo name(jobName);
    QString candidate = folder.filePath(jobName);
    for (int n = 2; QFileInfo::exists(candidate); ++n) {
        const QString suffix = name.suffix().isEmpty() ? QString() : u'.' + name.suffix();
        candidate =
            folder.filePath(QStringLiteral("%1 (%2)%3").arg(name.completeBaseName()).arg(n).arg(suffix));
    }
    return candidate;
}

Failure copyPrintJob(const QString &file, const QString &folderPath, const QString &jobName)
{
    QDir folder(folderPath);
    if (!folder.mkpath(QStringLiteral(".")))
        return QStringLiteral("无法打印 %1：打印文件夹 %2 无法建立").arg(jobName, folderPath);
    QFile source(file);
    const QByteArray bytes = source.open(QIODevice::ReadOnly) ? source.readAll() : QByteArray();
    if (source.error() != QFileDevice::NoError || writeBytes(freeJobPath(folder, jobName), bytes))
        return QStringLiteral("无法打印 %1：不能写入打印文件夹 %2").arg(jobName, folderPath);
    return std::nullopt;
}

// Hands a PDF to the print service's own command `lp`, for one copy on the
// default printer, titled with the file's own name (the PDF may carry a
// staging name). It answers with a request id when the service took the job
// (a paused queue takes it and holds it), and with an error otherwise: no
// printer, a queue that takes no jobs, a service that is not running.
Failure submitPrintJob(const QString &lp, const QString &pdf, const QString &jobName)
{
    const ProgramRun run =
        runProgram(QStringLiteral("打印服务"), lp, {QStringLiteral("-t"), jobName, QStringLiteral("--"), pdf},
                   PrintServiceTimeoutMs);
    if (run.error)
        return run.error;
    if (run.exitCode != 0)
        return QStringLiteral("打印服务没有接受打印任务：%1")
            .arg(run.output.isEmpty() ? QStringLiteral("lp 退出码 %1").arg(run.exitCode) : run.output);
    return std::nullopt;
}

// LibreOffice's own printing reports success whether or not a job reached a
// printer, so it only makes the PDF, and the print service takes the job
// before the PDF goes with the conversion's work folder.
Failure printThroughPrintService(const QString &file, const QString &jobName)
{
    const QString lp = QStandardPaths::findExecutable(QStringLiteral("lp"));
    if (lp.isEmpty())
        return QStringLiteral("没有安装打印服务（找不到 lp 命令）");
    return convertWithLibreOffice(file, QStringLiteral("pdf"),
                                  [&](const QString &pdf) { return submitPrintJob(lp, pdf, jobName); });
}

} // namespace

Failure printFile(const QString &file, const QString &jobName)
{
    const QString printFolder = qEnvironmentVariable("TOVAQ_PRINT_DIR");
    if (!printFolder.isEmpty())
        return copyPrintJob(file, printFolder, jobName);
    if (Failure f = printThroughPrintService(file, jobName))
        return QStringLiteral("无法打印 %1：%2").arg(jobName, *f);
    return std::nullopt;
}

} // namespace tovaq
