/*
 * Reads and writes whole text files in the ANSI code page, and turns lone line feeds into CR LF.
 * readTextFile decodes the file chunk by chunk and passes each decoded piece through
 * appendWithCrLf. appendWithCrLf looks back at the text already built, so a CR and LF split across
 * two chunks stay one line end. Writes encode the text and hand the bytes to writeBytes or
 * appendBytes.
 */
#include "platform/TextFiles.h"

#include "platform/CodePage.h"
#include "platform/TextRoom.h"
#include "platform/writer/AppendedFile.h"
#include "platform/writer/AtomicFile.h"

#include <QFile>

#include <algorithm>
#include <new>
#include <utility>

namespace tovaq {

bool hasLoneLineFeed(QStringView text, qsizetype from, qsizetype to)
{
    // Only the first `to` units are searched, but the look back at text[i - 1] may reach before
    // `from`: in "a\r\nb" with from 2, the LF at 2 follows a CR and is not lone.
    const QStringView scope = text.first(std::clamp<qsizetype>(to, 0, text.size()));
    for (qsizetype i = scope.indexOf(u'\n', from); i >= 0; i = scope.indexOf(u'\n', i + 1))
        if (i == 0 || text[i - 1] != u'\r')
            return true;
    return false;
}

void appendWithCrLf(QString &to, QStringView text)
{
    qsizetype copied = 0;
    for (qsizetype i = text.indexOf(u'\n'); i >= 0; i = text.indexOf(u'\n', i + 1)) {
        // A line feed at the start of text checks the last unit of `to`: a chunk ending "x\r"
        // followed by one starting "\ny" adds no second CR.
        const bool afterCr = i > 0 ? text[i - 1] == u'\r' : !to.isEmpty() && to.back() == u'\r';
        if (afterCr)
            continue;
        to += text.sliced(copied, i - copied);
        to += u'\r';
        // The LF itself is copied with the next slice, after the inserted CR: "a\nb" appends "a",
        // then "\r", then "\nb".
        copied = i;
    }
    to += text.sliced(copied);
}

QString withCrLf(const QString &text)
{
    if (!hasLoneLineFeed(text, 0, text.size()))
        return text;
    QString out;
    // Each LF gains at most one CR, so the count of line feeds bounds the growth.
    out.reserve(textCapacity(text.size() + text.count(u'\n')));
    appendWithCrLf(out, text);
    return out;
}

TextRead readTextFile(const QString &path, qsizetype chunkBytes, qsizetype spare)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {QString(), QStringLiteral("无法打开文件：%1").arg(path)};
    const qint64 size = file.size();
    if (size > MaxTextFileBytes)
        return {QString(),
                QStringLiteral("文件太大，无法读入：%1 有 %2 字节，最多只能读入 %3 字节（256 MB）。")
                    .arg(path)
                    .arg(size)
                    .arg(MaxTextFileBytes)};
    const QString unreadable = QStringLiteral("无法读取文件：%1").arg(path);
    try {
        AnsiDecoder decoder;
        // A byte decodes to one character at most, so the text fits the
        // file's size unless lone line feeds gain their carriage returns.
        QString text;
        text.reserve(textCapacity(size + spare));
        qint64 read = 0;
        QByteArray chunk;
        // Reading goes on while the total is within the limit, so a file that grew after the size
        // check stops the loop and is refused as unreadable below.
        while (read <= MaxTextFileBytes) {
            // No larger than what is left, so a small file costs a small buffer.
            chunk = file.read(std::min<qint64>(chunkBytes, std::max<qint64>(size - read, 4096)));
            if (chunk.isEmpty())
                break;
            read += chunk.size();
            appendWithCrLf(text, decoder.decode(chunk));
        }
        // What finish returns after the last chunk goes through the same CR LF step.
        appendWithCrLf(text, decoder.finish());
        if (file.error() != QFileDevice::NoError || read > MaxTextFileBytes)
            return {QString(), unreadable};
        // Bytes that decode to nothing are a failed decode, never an empty text.
        if (read > 0 && text.isEmpty())
            return {QString(), QStringLiteral("无法按代码页 %1 解码文件：%2")
                                   .arg(QString::fromLatin1(codePageName()), path)};
        return {std::move(text), std::nullopt};
    } catch (const std::bad_alloc &) {
        return {QString(), QStringLiteral("内存不足，无法读入文件：%1").arg(path)};
    }
}

Failure writeTextFile(const QString &path, const QString &text) { return writeBytes(path, encodeAnsi(text)); }

Failure appendLine(const QString &path, const QString &line)
{
    return appendBytes(path, encodeAnsi(line) + "\r\n");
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
