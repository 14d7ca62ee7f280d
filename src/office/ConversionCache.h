#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <optional>

// Converted forms of legacy files, kept in the user's cache folder under a
// digest of the bytes they were made from: a template in the legacy format is
// converted once and read from here while its bytes stay the same. Only the
// most recently used conversions are kept.
namespace tovaq {

// The `format` form ("xlsx", "docx") of the legacy bytes `source`: the kept
// one, or else what `convert` makes of them, kept for the next read. One that
// cannot be kept is passed over: the next read converts again.
std::optional<QByteArray> keptConversion(QByteArrayView source, const QString &format,
                                         const std::function<std::optional<QByteArray>()> &convert);

} // namespace tovaq
