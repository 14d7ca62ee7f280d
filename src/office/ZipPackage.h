#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>

struct zip;
struct zip_file;

namespace tovaq {

// How much a package may unpack to. A part's header may declare any size, and
// a small file may inflate to gigabytes, so parts are read in chunks and
// refused past these caps.
struct ZipLimits {
    qint64 partBytes = qint64(256) << 20;
    qint64 totalBytes = qint64(1) << 30;
};

// A zip package (an Office Open XML file) held in memory. Parts are read by
// name; a rewrite replaces, adds or removes the named parts and copies every
// other entry as it is stored, compressed data and all.
class ZipPackage {
public:
    ZipPackage();
    ~ZipPackage();
    ZipPackage(ZipPackage &&) noexcept;
    ZipPackage &operator=(ZipPackage &&) noexcept;

    // Takes the bytes of an archive; the reason when they are no intact zip.
    // `noun` ("工作簿") names the file in the refusals.
    std::optional<QString> load(QByteArray bytes, ZipLimits limits = {},
                                const QString &noun = QStringLiteral("压缩包"));
    const QByteArray &bytes() const { return m_bytes; }

    QStringList names() const;
    bool contains(const QString &name) const;
    // Sees each chunk of a part as it is unpacked; false stops the read.
    using ChunkCheck = std::function<bool(QByteArrayView chunk)>;
    // The uncompressed part; nullopt when it is missing or cannot be read,
    // when it passes a cap (refusal() then tells which), or when `check`
    // stops it.
    std::optional<QByteArray> read(const QString &name, const ChunkCheck &check = {}) const;
    // Why the last reads were refused: a part or the package over its cap,
    // or no memory left; empty when nothing was refused.
    const QString &refusal() const { return m_refusal; }

    // The archive with `replaced` parts written (added when new) and `removed`
    // parts left out, made in memory; nullopt and the reason in `error` on
    // failure.
    std::optional<QByteArray> rewritten(const std::map<QString, QByteArray> &replaced,
                                        const QStringList &removed, QString *error) const;

private:
    struct Closer {
        void operator()(zip *archive) const;
    };
    // Sets the refusal when a part of partBytes, or more bytes read out of
    // the package, would pass a cap.
    bool refusedPast(const QString &name, qint64 partBytes, qint64 more) const;
    bool readChunks(zip_file *file, const QString &name, qint64 declared, const ChunkCheck &check,
                    QByteArray &out) const;

    QByteArray m_bytes;
    std::unique_ptr<zip, Closer> m_archive;
    ZipLimits m_limits;
    QString m_noun;
    mutable qint64 m_inflated = 0; // bytes read out of the package so far
    mutable QString m_refusal;
};

} // namespace tovaq
