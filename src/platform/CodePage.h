#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

// The ANSI code page that users' files are written in: $TOVAQ_CODEPAGE, GBK
// (code page 936) by default.
namespace tovaq {

QByteArray codePageName();

// Decodes bytes of the page that come in pieces: a character cut between two
// pieces comes out whole. Bad bytes become replacement characters.
class AnsiDecoder {
public:
    AnsiDecoder();
    QString decode(QByteArrayView piece);
    // The end of the input: a lead byte left without its trail byte comes
    // out as a replacement character.
    QString finish();

private:
    QStringDecoder m_decoder;
};

// Bytes the decoder is given at a time: a decoder can turn a very large input
// into nothing at all, so no input reaches it whole.
constexpr qsizetype DecodeChunkBytes = qsizetype(16) << 20;

// Bad bytes become replacement characters; decoding never fails.
QString decodeAnsi(QByteArrayView bytes, qsizetype chunkBytes = DecodeChunkBytes);
// Characters the page lacks are written as "?".
QByteArray encodeAnsi(const QString &text);
// A character's code in the page as a signed 16-bit number: a double-byte
// character gives lead byte x 256 + trail byte, so "中" gives -10544.
int charCode(QChar c);
// The code of the first character of a text; 0 for the empty text.
int charCode(const QString &s);

} // namespace tovaq
