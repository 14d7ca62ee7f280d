#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>

struct zip;
struct zip_source;

namespace tovaq {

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
    std::optional<QString> load(QByteArray bytes);
    const QByteArray &bytes() const { return m_bytes; }

    QStringList names() const;
    bool contains(const QString &name) const;
    // The uncompressed part; nullopt when it is missing or cannot be read.
    std::optional<QByteArray> read(const QString &name) const;

    // The archive with `replaced` parts written (added when new) and `removed`
    // parts left out; nullopt and the reason in `error` on failure.
    std::optional<QByteArray> rewritten(const std::map<QString, QByteArray> &replaced,
                                        const QStringList &removed, QString *error) const;

private:
    struct Closer {
        void operator()(zip *archive) const;
    };
    QByteArray m_bytes;
    std::unique_ptr<zip, Closer> m_archive;
};

} // namespace tovaq
