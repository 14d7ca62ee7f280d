#include "office/LegacyFormat.h"

#include "office/ConversionCache.h"
#include "office/LibreOffice.h"
#include "platform/Paths.h"

#include <QFileInfo>

namespace tovaq {

bool isLegacyOfficeFile(const QByteArray &bytes)
{
    return bytes.startsWith(QByteArrayLiteral("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"));
}

std::optional<QByteArray> openXmlFromLegacy(const QByteArray &bytes, const QString &file,
                                            const QString &format, QString *error)
{
    const auto convert = [&] {
        return convertBytesWithLibreOffice(bytes, QFileInfo(file).suffix().toLower(), format, error);
    };
    // Only the program folder's templates are kept converted: a customer's
    // workbook from a data folder leaves no copy behind.
    return isProgramFolderFile(file) ? keptConversion(bytes, format, convert) : convert();
}

std::optional<QByteArray> legacyFromOpenXml(const QByteArray &bytes, const QString &openXmlFormat,
                                            const QString &legacyFormat, QString *error)
{
    return convertBytesWithLibreOffice(bytes, openXmlFormat, legacyFormat, error);
}

} // namespace tovaq
