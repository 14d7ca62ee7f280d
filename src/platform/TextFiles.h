#pragma once

#include "platform/CodePage.h"
#include "platform/writer/AtomicFile.h"
#include "platform/writer/WriteFailure.h"

#include <QString>
#include <QStringList>

#include <optional>

// Whole-file text in the ANSI code page. Reads turn a lone LF into CR LF, so
// files made on Linux count their line ends like the program's own; writes go
// through the one safe writer (AtomicFile), so a failure never leaves half a
// file.
namespace tovaq {

struct TextRead {
    QString text;
    Failure error;
    bool ok() const { return !error; }
};

// The largest text, table or dictionary file that is read (256 MiB): a text
// in memory takes several times its size on disk.
constexpr qint64 MaxTextFileBytes = qint64(256) << 20;

// Bytes a whole-file read takes and decodes at a time: small beside the text
// they are added to, so that what a big read leaves freed behind is small too.
constexpr qsizetype ReadChunkBytes = qsizetype(1) << 20;

// Lone LF -> CR LF; CR LF and lone CR stay. A text without a lone LF comes
// back as it is, shared rather than copied; one with a lone LF is made anew
// with the room a big text keeps (textCapacity).
QString withCrLf(const QString &text);
// Appends text to `to` with each lone LF made CR LF; a line feed at the start
// of text follows the last character of `to`, so a text appended piece by
// piece comes out as withCrLf makes it whole.
void appendWithCrLf(QString &to, QStringView text);
// Whether a line feed within from..to - 1 of text has no carriage return before it.
bool hasLoneLineFeed(QStringView text, qsizetype from, qsizetype to);
// Reads and decodes a whole file (a mapped path), chunkBytes at a time. A file
// above MaxTextFileBytes is refused, with its size, before it is read. The
// text is built once, in a block with the room a big text keeps
// (textCapacity) for itself and `spare` characters the caller adds, so it can
// be shown and typed into without being copied; only a file with more lone
// line feeds than that room makes it grow while it is read.
TextRead readTextFile(const QString &path, qsizetype chunkBytes = ReadChunkBytes, qsizetype spare = 0);
// Writes text encoded in the code page, as it stands.
Failure writeTextFile(const QString &path, const QString &text);
// Writes each line followed by CR LF.
Failure writeLines(const QString &path, const QStringList &lines);
// Appends one line followed by CR LF to a file (made when missing), in place
// and under the file's lock, so lines appended at once are all kept; a
// failure leaves the file as it was.
Failure appendLine(const QString &path, const QString &line);

} // namespace tovaq
