#include "office/LegacyFormat.h"

#include "office/ConversionCache.h"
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

// Converts `bytes`, written into a temporary folder as the file `name`, to
// `format`.
std::optional<QByteArray> convertBytes(const QByteArray &bytes, const QString &name, const QString &format,
                                       QString *error)
{
    QTemporaryDir folder;
    const QString in = folder.filePath(QStringLiteral("in"));
    const QString out = folder.filePath(QStringLiteral("out"));
    if (!folder.isValid() || !QDir().mkpath(in) || !QDir().mkpath(out)) {
        *error = QStringLiteral("无法建立临时文件夹");
        return std::nullopt;
    }
    const QString source = in + u'/' + name;
    if (Failure f = writeBytes(source, bytes, FileSync::Unsynced)) {
        *error = *f;
        return std::nullopt;
    }
    return readConverted(convertWithLibreOffice(source, format, out), error);
}

} // namespace

bool isLegacyOfficeFile(const QByteArray &bytes)
{
    return bytes.startsWith(QByteArrayLiteral("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"));
}

std::optional<QByteArray> openXmlFromLegacy(const QByteArray &bytes, const QString &file,
                                            const QString &format, QString *error)
{
    if (std::optional<QByteArray> kept = cachedConversion(bytes, format))
        return kept;
    std::optional<QByteArray> converted = convertBytes(bytes, QFileInfo(file).fileName(), format, error);
    if (converted)
        keepConversion(bytes, format, *converted);
    return converted;
}

std::optional<QByteArray> legacyFromOpenXml(const QByteArray &bytes, const QString &name,
                                            const QString &openXmlFormat, const QString &legacyFormat,
                                            QString *error)
{
    return convertBytes(bytes, QFileInfo(name).completeBaseName() + u'.' + openXmlFormat, legacyFormat,
                        error);
}

} // namespace tovaq
