#include "office/ZipPackage.h"

#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace tovaq {

namespace {

constexpr qint64 ChunkBytes = qint64(1) << 20;

// The library's own texts are English; the user gets ours, with its code.
QString errorText(int code) { return QStringLiteral("压缩包错误代码 %1").arg(code); }

QString megabytes(qint64 bytes) { return QString::number(bytes >> 20); }

// Everything a source holds, read from its start.
std::optional<QByteArray> sourceBytes(zip_source_t *source)
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_source_stat(source, &stat) < 0 || !(stat.valid & ZIP_STAT_SIZE) || zip_source_open(source) < 0)
        return std::nullopt;
    QByteArray out(static_cast<qsizetype>(stat.size), Qt::Uninitialized);
    const zip_int64_t got = zip_source_read(source, out.data(), stat.size);
    zip_source_close(source);
    if (got < 0 || static_cast<zip_uint64_t>(got) != stat.size)
        return std::nullopt;
    return out;
}

} // namespace

void ZipPackage::Closer::operator()(zip *archive) const { zip_discard(archive); }

ZipPackage::ZipPackage() = default;
ZipPackage::~ZipPackage() = default;
ZipPackage::ZipPackage(ZipPackage &&) noexcept = default;
ZipPackage &ZipPackage::operator=(ZipPackage &&) noexcept = default;

std::optional<QString> ZipPackage::load(QByteArray bytes, ZipLimits limits, const QString &noun)
{
    m_archive.reset();
    m_limits = limits;
    m_noun = noun;
    m_inflated = 0;
    m_refusal.clear();
    m_bytes = std::move(bytes);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(m_bytes.constData(), m_bytes.size(), 0, &error);
    zip_t *archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    if (!archive) {
        const QString reason =
            QStringLiteral("不是完整的 zip 压缩包，%1").arg(errorText(zip_error_code_zip(&error)));
        zip_source_free(source);
        zip_error_fini(&error);
        return reason;
    }
    zip_error_fini(&error);
    m_archive.reset(archive);
    return std::nullopt;
}

QStringList ZipPackage::names() const
{
    QStringList out;
    if (!m_archive)
        return out;
    const zip_int64_t count = zip_get_num_entries(m_archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i)
        if (const char *name = zip_get_name(m_archive.get(), static_cast<zip_uint64_t>(i), 0))
            out << QString::fromUtf8(name);
    return out;
}

bool ZipPackage::contains(const QString &name) const
{
    return m_archive && zip_name_locate(m_archive.get(), name.toUtf8().constData(), 0) >= 0;
}

std::optional<QByteArray> ZipPackage::read(const QString &name, const ChunkCheck &check) const
{
    if (!m_archive)
        return std::nullopt;
    const zip_int64_t index = zip_name_locate(m_archive.get(), name.toUtf8().constData(), 0);
    zip_stat_t stat;
    if (index < 0 || zip_stat_index(m_archive.get(), static_cast<zip_uint64_t>(index), 0, &stat) < 0)
        return std::nullopt;
    // What the header declares is checked but never trusted: reading stops
    // once a part gives more.
    const qint64 declared = (stat.valid & ZIP_STAT_SIZE) && stat.size <= quint64(m_limits.totalBytes)
                                ? static_cast<qint64>(stat.size)
                                : m_limits.totalBytes + 1;
    if (refusedPast(name, declared, declared))
        return std::nullopt;
    zip_file_t *file = zip_fopen_index(m_archive.get(), static_cast<zip_uint64_t>(index), 0);
    if (!file)
        return std::nullopt;
    QByteArray out;
    bool ok = false;
    try {
        ok = readChunks(file, name, declared, check, out);
    } catch (const std::bad_alloc &) {
        out = QByteArray();
        m_refusal = QStringLiteral("内存不足，部件“%1”无法读取。").arg(name);
    }
    // Closing checks the CRC of what was read, and is never skipped.
    ok = zip_fclose(file) == 0 && ok;
    // The size the header declares only checks what was read.
    ok = ok && out.size() == declared;
    return ok ? std::optional<QByteArray>(std::move(out)) : std::nullopt;
}

bool ZipPackage::refusedPast(const QString &name, qint64 partBytes, qint64 more) const
{
    if (partBytes > m_limits.partBytes)
        m_refusal = QStringLiteral("部件“%1”解压后超过 %2 MB，%3太大。")
                        .arg(name, megabytes(m_limits.partBytes), m_noun);
    else if (m_inflated + more > m_limits.totalBytes)
        m_refusal =
            QStringLiteral("%1解压后超过 %2 MB，太大了。").arg(m_noun, megabytes(m_limits.totalBytes));
    else
        return false;
    return true;
}

bool ZipPackage::readChunks(zip_file *file, const QString &name, qint64 declared, const ChunkCheck &check,
                            QByteArray &out) const
{
    // A small part needs no more than its own size (and one byte to see it
    // give more than it declared).
    const qint64 chunkBytes = std::min(ChunkBytes, declared + 1);
    QByteArray chunk(chunkBytes, Qt::Uninitialized);
    out.reserve(std::min(ChunkBytes, declared));
    for (;;) {
        const zip_int64_t got = zip_fread(file, chunk.data(), static_cast<zip_uint64_t>(chunkBytes));
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        if (refusedPast(name, out.size() + got, got))
            return false;
        if (check && !check(QByteArrayView(chunk.constData(), got)))
            return false;
        out.append(chunk.constData(), got);
        m_inflated += got;
        if (out.size() > declared)
            return false; // more than the header says: corrupt
    }
}

// The rewrite runs on a writable copy of the archive in memory: libzip
// writes the new archive into the buffer it was opened from.
std::optional<QByteArray> ZipPackage::rewritten(const std::map<QString, QByteArray> &replaced,
                                                const QStringList &removed, QString *error) const
{
    zip_error_t openError;
    zip_error_init(&openError);
    // libzip may keep pieces of the buffer it was opened from in the one it
    // writes, and frees them with it: it gets a copy of its own.
    void *copy = std::malloc(static_cast<size_t>(m_bytes.size()));
    if (!copy && !m_bytes.isEmpty()) {
        *error = QStringLiteral("内存不足");
        return std::nullopt;
    }
    std::memcpy(copy, m_bytes.constData(), static_cast<size_t>(m_bytes.size()));
    zip_source_t *buffer = zip_source_buffer_create(copy, m_bytes.size(), 1, &openError);
    if (!buffer)
        std::free(copy);
    zip_t *archive = buffer ? zip_open_from_source(buffer, 0, &openError) : nullptr;
    if (!archive) {
        *error = QStringLiteral("无法重新打开压缩包，%1").arg(errorText(zip_error_code_zip(&openError)));
        zip_error_fini(&openError);
        zip_source_free(buffer);
        return std::nullopt;
    }
    zip_error_fini(&openError);
    zip_source_keep(buffer); // the written archive is read from it after the close
    bool ok = true;
    for (const QString &name : removed) {
        const zip_int64_t index = zip_name_locate(archive, name.toUtf8().constData(), 0);
        if (index >= 0 && zip_delete(archive, static_cast<zip_uint64_t>(index)) < 0)
            ok = false;
    }
    for (auto it = replaced.begin(); ok && it != replaced.end(); ++it) {
        zip_source_t *part = zip_source_buffer(archive, it->second.constData(), it->second.size(), 0);
        if (!part || zip_file_add(archive, it->first.toUtf8().constData(), part,
                                  ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(part);
            ok = false;
        }
    }
    if (!ok || zip_close(archive) < 0) {
        *error = QStringLiteral("无法写成新的压缩包，%1")
                     .arg(errorText(zip_error_code_zip(zip_get_error(archive))));
        zip_discard(archive);
        zip_source_free(buffer);
        return std::nullopt;
    }
    std::optional<QByteArray> result = sourceBytes(buffer);
    zip_source_free(buffer);
    if (!result)
        *error = QStringLiteral("无法读出新的压缩包");
    return result;
}

} // namespace tovaq
