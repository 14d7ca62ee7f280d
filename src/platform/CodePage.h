#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>

#include <atomic>
#include <cstdint>
#include <memory>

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
// The page's bytes for every UTF-16 unit, each looked up once, by whichever
// thread meets it first, and then shared by every thread: a table uses a few
// thousand characters besides ASCII at most.
class PageTable {
public:
    explicit PageTable(const QByteArray &page);
    PageTable(const PageTable &) = delete;
    PageTable &operator=(const PageTable &) = delete;

    // A unit's bytes: count 1 or 2, or 3 when it has no bytes of its own
    // (a surrogate, or a sequence longer than two bytes); roundTrips when
    // decoding the bytes gives the unit back.
    class Entry {
    public:
        explicit Entry(std::uint32_t bits) : m_bits(bits) {}
        int count() const { return static_cast<int>((m_bits >> 16) & 3); }
        char byte(int k) const { return static_cast<char>(m_bits >> (8 * k)); }
        bool roundTrips() const { return (m_bits & RoundTrips) != 0; }

    private:
        std::uint32_t m_bits;
    };
    Entry entry(char16_t c) const
    {
        const std::uint32_t e = m_entries[c].load(std::memory_order_relaxed);
        return Entry(e != 0 ? e : lookUp(c));
    }
    // The character's code as charCode gives it.
    int code(QChar c) const;
    // Whether the page encodes ASCII as itself and each character the same
    // alone as within a text (every single- and double-byte page), so the
    // table serves; a page that shifts between modes goes through the
    // converter as a whole.
    bool charWise() const { return m_charWise; }
    const QByteArray &page() const { return m_page; }

private:
    static constexpr std::uint32_t RoundTrips = 1u << 20;
    std::uint32_t lookUp(char16_t c) const;

    QByteArray m_page;
    bool m_charWise;
    std::unique_ptr<std::atomic<std::uint32_t>[]> m_entries;
};

// The table of the page now set; it lives as long as the program.
const PageTable &pageTable();

// Encodes text into the page, piece by piece: runs of ASCII sixteen
// characters at a time, other characters from the page's table.
class AnsiEncoder {
public:
    AnsiEncoder();
    // Appends the encoding of piece to out. Returns true when decoding those
    // bytes gives piece back unchanged (every character is in the page).
    bool encode(QStringView piece, QByteArray &out);
    const PageTable &table() const { return m_table; }

private:
    bool encodeThroughConverter(QStringView piece, QByteArray &out);

    const PageTable &m_table;
    QStringEncoder m_encoder;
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
