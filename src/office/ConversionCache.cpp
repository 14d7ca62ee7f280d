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
    const QFileInfoList entries =
        QDir(cacheFolder())
            .entryInfoList({QStringLiteral("*.xlsx"), QStringLiteral("*.docx")}, QDir::Files, QDir::Time);
    for (qsizetype i = KeptConversions; i < entries.size(); ++i)
        QFile::remove(entries[i].filePath());
}

} // namespace

std::optional<QByteArray> cachedConversion(QByteArrayView source, const QString &format)
{
    QFile entry(entryPath(source, format));
    if (!entry.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray converted = entry.readAll();
    if (entry.error() != QFileDevice::NoError || converted.isEmpty())
        return std::nullopt;
    // Marked as used, so pruning keeps it.
    entry.setFileTime(QDateTime::currentDateTimeUtc(), QFileDevice::FileModificationTime);
    return converted;
}

void keepConversion(QByteArrayView source, const QString &format, const QByteArray &converted)
{
    if (!QDir().mkpath(cacheFolder()) || writeBytes(entryPath(source, format), converted))
        return;
    pruneCache();
}

} // namespace tovaq
