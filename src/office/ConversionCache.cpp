/*
 * Keeps converted files in the cache folder under the hex SHA-256 of the source bytes plus the
 * format extension. keptConversion reads that entry first and touches its time so it counts as
 * used. It calls convert only when the entry is missing, unreadable or empty. A successful
 * conversion is written there, and the folder is pruned to the 32 newest .xlsx and .docx files.
 */
#include "office/ConversionCache.h"

#include "platform/CacheFolder.h"
#include "platform/TextFiles.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>

namespace tovaq {

namespace {

constexpr int KeptConversions = 32;

QString cacheFolder() { return userCacheFolder() + QStringLiteral("/converted"); }

QString entryPath(QByteArrayView source, const QString &format)
{
    const QByteArray digest = QCryptographicHash::hash(source, QCryptographicHash::Sha256).toHex();
    return cacheFolder() + u'/' + QString::fromLatin1(digest) + u'.' + format;
}

// Removes all but the most recently used conversions.
void pruneCache()
{
    // QDir::Time lists the newest first, so everything from index 32 on is removed.
    const QFileInfoList entries =
        QDir(cacheFolder())
            .entryInfoList({QStringLiteral("*.xlsx"), QStringLiteral("*.docx")}, QDir::Files, QDir::Time);
    for (qsizetype i = KeptConversions; i < entries.size(); ++i)
        QFile::remove(entries[i].filePath());
}

std::optional<QByteArray> readEntry(const QString &path)
{
    QFile entry(path);
    if (!entry.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray converted = entry.readAll();
    if (entry.error() != QFileDevice::NoError || converted.isEmpty())
        return std::nullopt;
    // Marked as used, so pruning keeps it.
    entry.setFileTime(QDateTime::currentDateTimeUtc(), QFileDevice::FileModificationTime);
    return converted;
}

} // namespace

std::optional<QByteArray> keptConversion(QByteArrayView source, const QString &format,
                                         const std::function<std::optional<QByteArray>()> &convert)
{
    const QString path = entryPath(source, format);
    if (std::optional<QByteArray> kept = readEntry(path))
        return kept;
    std::optional<QByteArray> converted = convert();
    // The converted bytes are returned whether or not they could be kept; pruning depends on the
    // result of the write.
    if (converted && QDir().mkpath(cacheFolder()) && !writeBytes(path, *converted))
        pruneCache();
    return converted;
}

} // namespace tovaq
