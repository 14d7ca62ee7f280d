#include "platform/CodePage.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tovaq {

QByteArray codePageName()
{
    QByteArray name = qgetenv("TOVAQ_CODEPAGE").trimmed();
    if (name.isEmpty() || name == "936")
        return "GBK";
    bool numeric = false;
    name.toInt(&numeric);
    return numeric ? "CP" + name : name;
}

AnsiDecoder::AnsiDecoder() : m_decoder(codePageName().constData())
{
    if (!m_decoder.isValid())
        m_decoder = QStringDecoder(QStringConverter::Latin1);
}

QString AnsiDecoder::decode(QByteArrayView piece) { return m_decoder.decode(piece); }

QString AnsiDecoder::finish()
{
    // A lead byte cut off at the end would be held back as pending input and
    // lost; a line feed after the last byte makes it a bad byte that is
    // replaced, and is taken off again.
    QString rest = m_decoder.decode(QByteArrayView("\n", 1));
    if (rest.endsWith(u'\n'))
        rest.chop(1);
    return rest;
}

QString decodeAnsi(QByteArrayView bytes, qsizetype chunkBytes)
{
    AnsiDecoder decoder;
    QString text;
    text.reserve(bytes.size());
    for (qsizetype at = 0; at < bytes.size(); at += chunkBytes)
        text += decoder.decode(bytes.sliced(at, std::min(chunkBytes, bytes.size() - at)));
    text += decoder.finish();
    return text;
}

namespace {

QStringEncoder pageEncoder(const QByteArray &page)
{
    QStringEncoder encoder(page.constData(), QStringConverter::Flag::Stateless);
    if (!encoder.isValid())
        encoder = QStringEncoder(QStringConverter::Latin1, QStringConverter::Flag::Stateless);
    return encoder;
}

// Whether the page encodes ASCII as itself and a sample of characters the
// same one by one as all together.
bool encodesCharWise(const QByteArray &page)
{
    QString sample;
    for (char16_t c = 0; c < 0x80; ++c)
        sample += QChar(c);
    QStringEncoder whole = pageEncoder(page);
    if (QByteArray(whole.encode(sample)) != sample.toLatin1())
        return false;
    sample += QStringLiteral("中文，。ü€—¢");
    QByteArray oneByOne;
    for (const QChar c : std::as_const(sample)) {
        QStringEncoder single = pageEncoder(page);
        oneByOne += QByteArray(single.encode(QStringView(&c, 1)));
    }
    QStringEncoder again = pageEncoder(page);
    return QByteArray(again.encode(sample)) == oneByOne;
}

} // namespace

PageTable::PageTable(const QByteArray &page)
    : m_page(page), m_charWise(encodesCharWise(page)), m_entries(new std::atomic<std::uint32_t>[0x10000])
{
    for (int c = 0; c < 0x10000; ++c)
        m_entries[c].store(0, std::memory_order_relaxed);
}

std::uint32_t PageTable::lookUp(char16_t c) const
{
    // Threads that meet a character at the same time look it up alike.
    const QChar ch(c);
    QStringEncoder single = pageEncoder(m_page);
    const QByteArray bytes = single.encode(QStringView(&ch, 1));
    std::uint32_t e = 3u << 16;
    if (!bytes.isEmpty() && bytes.size() <= 2 && !ch.isSurrogate()) {
        QStringDecoder decoder(m_page.constData());
        if (!decoder.isValid())
            decoder = QStringDecoder(QStringConverter::Latin1);
        // A line feed after the bytes turns a lead byte left open into a bad byte.
        const QString back = decoder.decode(bytes + '\n');
        e = static_cast<std::uint32_t>(bytes.size()) << 16 | static_cast<std::uint8_t>(bytes[0]);
        if (bytes.size() > 1)
            e |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[1])) << 8;
        if (back.size() == 2 && back[0] == ch && back[1] == u'\n')
            e |= RoundTrips;
    }
    m_entries[c].store(e, std::memory_order_relaxed);
    return e;
}

int PageTable::code(QChar c) const
{
    if (c.unicode() < 0x80)
        return c.unicode();
    const Entry e = entry(c.unicode());
    const auto byte = [&e](int k) { return static_cast<std::uint8_t>(e.byte(k)); };
    if (e.count() == 2)
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(byte(0) << 8 | byte(1)));
    if (e.count() == 1)
        return byte(0);
    // Through the converter: a surrogate, or a character of more than two bytes.
    QStringEncoder converter = pageEncoder(m_page);
    const QByteArray b = converter.encode(QStringView(&c, 1));
    if (b.size() >= 2)
        return static_cast<std::int16_t>(static_cast<std::uint16_t>((static_cast<std::uint8_t>(b[0]) << 8) |
                                                                    static_cast<std::uint8_t>(b[1])));
    return b.isEmpty() ? 63 : static_cast<std::uint8_t>(b[0]);
}

const PageTable &pageTable()
{
    // One table a page, kept for the program's life; the last one used is
    // remembered for the thread, so the usual call takes no lock.
    static std::mutex lock;
    static std::map<QByteArray, std::unique_ptr<PageTable>> tables;
    thread_local const PageTable *last = nullptr;
    const QByteArray page = codePageName();
    if (last && last->page() == page)
        return *last;
    const std::lock_guard<std::mutex> guard(lock);
    std::unique_ptr<PageTable> &table = tables[page];
    if (!table)
        table = std::make_unique<PageTable>(page);
    last = table.get();
    return *table;
}

AnsiEncoder::AnsiEncoder() : m_table(pageTable()), m_encoder(pageEncoder(m_table.page())) {}

bool AnsiEncoder::encodeThroughConverter(QStringView piece, QByteArray &out)
{
    out += QByteArray(m_encoder.encode(piece));
    return false;
}

namespace {

constexpr qsizetype Run = 16; // ASCII characters copied at once

// Copies the piece's next Run characters as bytes when all are ASCII.
inline bool copyAsciiRun(const char16_t *p, char *o)
{
#if defined(__SSE2__)
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 8));
    const __m128i high = _mm_and_si128(_mm_or_si128(a, b), _mm_set1_epi16(static_cast<short>(0xFF80)));
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) != 0xFFFF)
        return false;
    _mm_storeu_si128(reinterpret_cast<__m128i *>(o), _mm_packus_epi16(a, b));
    return true;
#else
    std::uint16_t any = 0;
    for (qsizetype k = 0; k < Run; ++k)
        any |= p[k];
    if (any & 0xFF80)
        return false;
    for (qsizetype k = 0; k < Run; ++k)
        o[k] = static_cast<char>(p[k]);
    return true;
#endif
}

} // namespace

bool AnsiEncoder::encode(QStringView piece, QByteArray &out)
{
    if (!m_table.charWise())
        return encodeThroughConverter(piece, out);
    bool roundTrips = true;
    const qsizetype start = out.size();
    out.resize(start + 2 * piece.size());
    char *o = out.data() + start;
    const char16_t *p = piece.utf16();
    const qsizetype n = piece.size();
    qsizetype i = 0;
    while (i < n) {
        if (i + Run <= n && copyAsciiRun(p + i, o)) {
            i += Run;
            o += Run;
            continue;
        }
        // A run holding other characters, taken one by one: ASCII as it is,
        // the others from the table. Both bytes are stored and the output
        // moves on by the count: it has room for two bytes a character.
        for (const qsizetype runEnd = std::min(i + Run, n); i < runEnd; ++i) {
            if (p[i] < 0x80) {
                *o++ = static_cast<char>(p[i]);
                continue;
            }
            const PageTable::Entry e = m_table.entry(p[i]);
            const int count = e.count();
            if (count == 3) {
                // A surrogate pair or a long sequence: the converter takes the
                // rest of the piece, whose bytes are decoded back by the caller.
                out.resize(o - out.data());
                return encodeThroughConverter(piece.sliced(i), out);
            }
            roundTrips = roundTrips && e.roundTrips();
            o[0] = e.byte(0);
            o[1] = e.byte(1);
            o += count;
        }
    }
    out.resize(o - out.data());
    return roundTrips;
}

AnsiEncoder &pageAnsiEncoder()
{
    // One per thread, made anew when the page changed.
    thread_local std::unique_ptr<AnsiEncoder> encoder;
    if (!encoder || &pageTable() != &encoder->table())
        encoder = std::make_unique<AnsiEncoder>();
    return *encoder;
}

QByteArray encodeAnsi(const QString &text)
{
    QByteArray out;
    pageAnsiEncoder().encode(text, out);
    return out;
}

// ASCII is its own code whatever the page, so the page is not looked up for it.
int charCode(QChar c) { return c.unicode() < 0x80 ? c.unicode() : pageTable().code(c); }

int charCode(const QString &s) { return s.isEmpty() ? 0 : charCode(s[0]); }

} // namespace tovaq
