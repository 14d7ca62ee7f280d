#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>

#include <cstdint>
#include <vector>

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
// Encodes text into the page, piece by piece. Most of a table is ASCII, and
// a table uses a few thousand other characters at most: those are looked up
// once each and then copied from a table of their bytes, where the page
// encodes a character the same alone as within a text (every single- and
// double-byte page; a page that shifts between modes goes through the
// converter as a whole).
class AnsiEncoder {
public:
    AnsiEncoder();
    // Appends the encoding of piece to out. Returns true when decoding those
    // bytes gives piece back unchanged (every character is in the page).
    bool encode(QStringView piece, QByteArray &out);

private:
    // A character's bytes in the page: count 0 not yet looked up, 3 too
    // long for the table (it goes through the converter).
    struct Entry {
        std::uint8_t count = 0;
        std::uint8_t bytes[2] = {0, 0};
        bool roundTrips = false;
    };
    const Entry &entry(char16_t c);
    bool encodeThroughConverter(QStringView piece, QByteArray &out);

    QStringEncoder m_encoder;
    bool m_charWise = false;
    std::vector<Entry> m_entries;
};

// The encoder of the page now set, kept for the thread.
AnsiEncoder &pageAnsiEncoder();

// Characters the page lacks are written as "?".
QByteArray encodeAnsi(const QString &text);
// A character's code in the page as a signed 16-bit number: a double-byte
// character gives lead byte x 256 + trail byte, so "中" gives -10544.
int charCode(QChar c);
// The code of the first character of a text; 0 for the empty text.
int charCode(const QString &s);

} // namespace tovaq
