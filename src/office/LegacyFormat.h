#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Legacy binary Office files (.xls, .doc), worked on in their Office Open XML
// form through LibreOffice's converter.
namespace tovaq {

// Whether the bytes start like a legacy binary Office file (a compound file).
bool isLegacyOfficeFile(const QByteArray &bytes);
// The Office Open XML form ("xlsx", "docx") of the legacy bytes read from
// `file`. A conversion is kept and used again while the bytes stay the same.
std::optional<QByteArray> openXmlFromLegacy(const QByteArray &bytes, const QString &file,
                                            const QString &format, QString *error);
// The legacy form ("xls", "doc") of Office Open XML bytes.
std::optional<QByteArray> legacyFromOpenXml(const QByteArray &bytes, const QString &openXmlFormat,
                                            const QString &legacyFormat, QString *error);

} // namespace tovaq
