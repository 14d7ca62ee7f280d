#include "office/Printing.h"

#include "office/LibreOffice.h"
#include "platform/ExternalProgram.h"
#include "platform/TextFiles.h"
#include "platform/writer/AtomicFile.h"
#include "platform/writer/NewFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace tovaq {

namespace {

constexpr int PrintServiceTimeoutMs = 60000;

// The n-th name of a job: "a.xlsx", then "a (2).xlsx", ...
QString jobNameAt(const QString &jobName, int n)
{
    if (n == 1)
        return jobName;
    const QFileInfo name(jobName);
    const QString suffix = name.suffix().isEmpty() ? QString() : u'.' + name.suffix();
    return QStringLiteral("%1 (%2)%3").arg(name.completeBaseName()).arg(n).arg(suffix);
}

// The job takes a free name in the folder without ever replacing a job
// there, so prints of one name at once each keep their own file.
Failure copyPrintJob(const QString &file, const QString &folderPath, const QString &jobName)
{
    const auto fail = [&](const QString &reason) {
        return QStringLiteral("无法打印 %1：%2").arg(jobName, reason);
    };
    if (const std::optional<QString> reason = makeFolder(folderPath))
        return fail(QStringLiteral("打印文件夹 %1 无法建立%2").arg(folderPath, *reason));
    QFile source(file);
    const QByteArray bytes = source.open(QIODevice::ReadOnly) ? source.readAll() : QByteArray();
    if (source.error() != QFileDevice::NoError)
        return fail(QStringLiteral("无法读取要打印的文件"));
    const NewFile job = writeNewFile(folderPath, bytes, [&jobName](int n) { return jobNameAt(jobName, n); });
    if (job.path.isEmpty())
        return fail(QStringLiteral("不能写入打印文件夹 %1%2").arg(folderPath, job.reason));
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
        return withOutput(*run.error, run.output);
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
