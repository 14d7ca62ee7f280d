#include "office/LegacyFormat.h"

#include "office/LibreOffice.h"
#include "platform/TextFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace tovaq {

namespace {

std::optional<QByteArray> readConverted(const Converted &converted, QString *error)
{
    if (converted.error) {
        *error = *converted.error;
        return std::nullopt;
    }
    QFile file(converted.path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("无法读取转换后的文件");
        return std::nullopt;
    }
    return file.readAll();
}

} // namespace

bool isLegacyOfficeFile(const QByteArray &bytes)
{
    return bytes.startsWith(QByteArrayLiteral("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"));
}

std::optional<QByteArray> openXmlFromLegacy(const QString &file, const QString &format, QString *error)
{
    QTemporaryDir folder;
    if (!folder.isValid()) {
        *error = QStringLiteral("无法建立临时文件夹");
        return std::nullopt;
    }
    return readConverted(convertWithLibreOffice(file, format, folder.path()), error);
}

std::optional<QByteArray> legacyFromOpenXml(const QByteArray &bytes, const QString &name,
                                            const QString &openXmlFormat, const QString &legacyFormat,
                                            QString *error)
{
    QTemporaryDir folder;
    if (!folder.isValid() || !QDir().mkpath(folder.filePath(QStringLiteral("out")))) {
        *error = QStringLiteral("无法建立临时文件夹");
        return std::nullopt;
    }
    const QString source = folder.filePath(QFileInfo(name).completeBaseName() + u'.' + openXmlFormat);
    if (Failure f = writeBytes(source, bytes)) {
        *error = *f;
        return std::nullopt;
    }
    return readConverted(convertWithLibreOffice(source, legacyFormat, folder.filePath(QStringLiteral("out"))),
                         error);
}

} // namespace tovaq
