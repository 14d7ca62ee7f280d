/*
 * Reads an Office file of a given kind into memory, refusing paths pathRefusal rejects, folders,
 * missing files and files over MaxOfficeFileBytes. A legacy compound file is converted to its
 * Office Open XML form through openXmlFromLegacy; the converted bytes become bytes, while the
 * originals go to legacyBytes with legacy set. Every failure, running out of memory included,
 * comes back in error rather than as an exception.
 */
#include "office/OfficeFile.h"

#include "office/LegacyFormat.h"
#include "platform/Paths.h"

#include <QFile>
#include <QFileInfo>

#include <new>

namespace tovaq {

namespace {

OfficeFileBytes readChecked(const QString &file, const OfficeFileKind &kind)
{
    OfficeFileBytes read;
    read.file = file;
    const auto fail = [&](const QString &reason) {
        read.error = QStringLiteral("无法打开%1 %2：%3").arg(kind.noun, file, reason);
        return read;
    };
    const QFileInfo info(file);
    if (info.isDir())
        return fail(QStringLiteral("这是一个文件夹，不是%1。").arg(kind.noun));
    if (!info.isFile())
        return fail(QStringLiteral("文件不存在。"));
    // The same cap is applied to the file as read and to the converted bytes.
    const qint64 cap = MaxOfficeFileBytes;
    if (info.size() > cap)
        return fail(QStringLiteral("文件有 %1 字节，超过了%2的上限 %3 字节。")
                        .arg(info.size())
                        .arg(kind.noun)
                        .arg(cap));
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("文件无法读取。"));
    // A buffer of the file's own size, never of the cap.
    QByteArray bytes = f.read(info.size());
    if (f.error() != QFileDevice::NoError)
        return fail(QStringLiteral("文件无法读取。"));
    // Detection goes by the bytes' leading signature, not by the file's suffix.
    if (isLegacyOfficeFile(bytes)) {
        QString error;
        const std::optional<QByteArray> converted =
            openXmlFromLegacy(bytes, file, kind.openXmlFormat, &error);
        if (!converted)
            return fail(QStringLiteral("旧格式（%1）的%2要由 LibreOffice 转换：%3。")
                            .arg(kind.legacyName, kind.noun, error));
        if (converted->size() > cap)
            return fail(QStringLiteral("转换后的%1有 %2 字节，超过了上限 %3 字节。")
                            .arg(kind.noun)
                            .arg(converted->size())
                            .arg(cap));
        read.legacy = true;
        read.legacyBytes = bytes;
        bytes = *converted;
    }
    read.bytes = std::move(bytes);
    return read;
}

} // namespace

OfficeFileBytes readOfficeFile(const QString &path, const OfficeFileKind &kind)
{
    if (const Failure refused = pathRefusal(path)) {
        OfficeFileBytes read;
        read.error = QStringLiteral("无法打开%1：%2").arg(kind.noun, *refused);
        return read;
    }
    const QString file = mapPath(path);
    // Reading up to the cap, or the conversion, may throw bad_alloc; it is caught here and
    // reported as too little memory.
    try {
        return readChecked(file, kind);
    } catch (const std::bad_alloc &) {
        OfficeFileBytes read;
        read.error = QStringLiteral("无法打开%1 %2：内存不足。").arg(kind.noun, file);
        return read;
    }
}

} // namespace tovaq
