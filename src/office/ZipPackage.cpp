#include "office/ZipPackage.h"

#include "platform/TextFiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <zip.h>

namespace tovaq {

namespace {

QString errorText(zip_error_t *error) { return QString::fromUtf8(zip_error_strerror(error)); }

} // namespace

void ZipPackage::Closer::operator()(zip *archive) const { zip_discard(archive); }

ZipPackage::ZipPackage() = default;
ZipPackage::~ZipPackage() = default;
ZipPackage::ZipPackage(ZipPackage &&) noexcept = default;
ZipPackage &ZipPackage::operator=(ZipPackage &&) noexcept = default;

std::optional<QString> ZipPackage::load(QByteArray bytes)
{
    m_archive.reset();
    m_bytes = std::move(bytes);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(m_bytes.constData(), m_bytes.size(), 0, &error);
    zip_t *archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    if (!archive) {
        const QString reason = errorText(&error);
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

std::optional<QByteArray> ZipPackage::read(const QString &name) const
{
    if (!m_archive)
        return std::nullopt;
    const zip_int64_t index = zip_name_locate(m_archive.get(), name.toUtf8().constData(), 0);
    zip_stat_t stat;
    if (index < 0 || zip_stat_index(m_archive.get(), static_cast<zip_uint64_t>(index), 0, &stat) < 0 ||
        !(stat.valid & ZIP_STAT_SIZE))
        return std::nullopt;
    zip_file_t *file = zip_fopen_index(m_archive.get(), static_cast<zip_uint64_t>(index), 0);
    if (!file)
        return std::nullopt;
    QByteArray out(static_cast<qsizetype>(stat.size), Qt::Uninitialized);
    const zip_int64_t got = zip_fread(file, out.data(), stat.size);
    // Closing checks the CRC of what was read.
    const bool ok = got == static_cast<zip_int64_t>(stat.size) && zip_fclose(file) == 0;
    return ok ? std::optional<QByteArray>(out) : std::nullopt;
}

// The rewrite works on a copy in a temporary file, libzip's most travelled
// path; the copy's bytes are the result.
std::optional<QByteArray> ZipPackage::rewritten(const std::map<QString, QByteArray> &replaced,
                                                const QStringList &removed, QString *error) const
{
    QTemporaryDir folder;
    const QString copy = folder.filePath(QStringLiteral("package.zip"));
    if (!folder.isValid() || writeBytes(copy, m_bytes)) {
        *error = QStringLiteral("无法写入临时文件");
        return std::nullopt;
    }
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(copy).constData(), 0, &code);
    if (!archive) {
        zip_error_t zerror;
        zip_error_init_with_code(&zerror, code);
        *error = errorText(&zerror);
        zip_error_fini(&zerror);
        return std::nullopt;
    }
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
        *error = QString::fromUtf8(zip_strerror(archive));
        zip_discard(archive);
        return std::nullopt;
    }
    QFile written(copy);
    if (!written.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("无法读取临时文件");
        return std::nullopt;
    }
    return written.readAll();
}

} // namespace tovaq
