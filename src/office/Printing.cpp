#include "office/Printing.h"

#include "office/LibreOffice.h"
#include "platform/TextFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tovaq {

namespace {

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

} // namespace

Failure printFile(const QString &file, const QString &jobName)
{
    const QString printFolder = qEnvironmentVariable("TOVAQ_PRINT_DIR");
    if (!printFolder.isEmpty())
        return copyPrintJob(file, printFolder, jobName);
    if (Failure f = printWithLibreOffice(file))
        return QStringLiteral("无法打印 %1：%2").arg(jobName, *f);
    return std::nullopt;
}

} // namespace tovaq
