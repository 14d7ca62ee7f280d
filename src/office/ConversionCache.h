#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// Converted forms of legacy files, kept in the user's cache folder under a
// digest of the bytes they were made from: a template in the legacy format is
// converted once and read from here while its bytes stay the same. Only the
// most recently used conversions are kept.
namespace tovaq {

// The kept `format` form ("xlsx", "docx") of the legacy bytes `source`.
std::optional<QByteArray> cachedConversion(QByteArrayView source, const QString &format);
// Keeps a conversion. One that cannot be kept is passed over: the next read
// converts again.
void keepConversion(QByteArrayView source, const QString &format, const QByteArray &converted);

} // namespace tovaq
