#include "platform/TextFiles.h"

#include "platform/CodePage.h"

#include <QFile>
#include <QSaveFile>

namespace tovaq {

QString withCrLf(const QString &text)
{
    qsizetype lone = 0;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r'))
            ++lone;
    if (lone == 0)
        return text;
    QString out;
    out.reserve(text.size() + lone);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r'))
            out.append(u'\r');
        out.append(text[i]);
    }
    return out;
}

TextRead readTextFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {QString(), QStringLiteral("无法打开文件：%1").arg(path)};
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {QString(), QStringLiteral("无法读取文件：%1").arg(path)};
    return {withCrLf(decodeAnsi(bytes)), std::nullopt};
}

Failure writeBytes(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("无法写入文件：%1").arg(path);
    if (file.write(bytes) != bytes.size() || !file.commit())
        return QStringLiteral("无法写入文件：%1").arg(path);
    return std::nullopt;
}

Failure writeTextFile(const QString &path, const QString &text) { return writeBytes(path, encodeAnsi(text)); }

Failure appendLine(const QString &path, const QString &line)
{
    QByteArray bytes;
    QFile file(path);
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("无法打开文件：%1").arg(path);
        bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return QStringLiteral("无法读取文件：%1").arg(path);
        file.close();
    }
    return writeBytes(path, bytes + encodeAnsi(line) + "\r\n");
}

Failure writeLines(const QString &path, const QStringList &lines)
{
    qsizetype size = 0;
    for (const QString &line : lines)
        size += line.size() + 2;
    QString text;
    text.reserve(size);
    for (const QString &line : lines) {
        text += line;
        text += QStringLiteral("\r\n");
    }
    return writeTextFile(path, text);
}

} // namespace tovaq
