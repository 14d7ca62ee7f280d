#include "platform/CodePage.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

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

QStringEncoder pageEncoder()
{
    QStringEncoder encoder(codePageName().constData(), QStringConverter::Flag::Stateless);
    if (!encoder.isValid())
        encoder = QStringEncoder(QStringConverter::Latin1, QStringConverter::Flag::Stateless);
    return encoder;
}

// Whether the page encodes ASCII as itself and a sample of characters the
// same one by one as all together.
bool encodesCharWise()
{
    QString sample;
    for (char16_t c = 0; c < 0x80; ++c)
        sample += QChar(c);
    QStringEncoder whole = pageEncoder();
    if (QByteArray(whole.encode(sample)) != sample.toLatin1())
        return false;
    sample += QStringLiteral("中文，。ü€—¢");
    QByteArray oneByOne;
    for (const QChar c : std::as_const(sample)) {
        QStringEncoder single = pageEncoder();
        oneByOne += QByteArray(single.encode(QStringView(&c, 1)));
    }
    QStringEncoder again = pageEncoder();
    return QByteArray(again.encode(sample)) == oneByOne;
}

} // namespace

AnsiEncoder::AnsiEncoder() : m_encoder(pageEncoder()), m_charWise(encodesCharWise())
{
    if (m_charWise)
        m_entries.resize(0x10000);
}

const AnsiEncoder::Entry &AnsiEncoder::entry(char16_t c)
{
    Entry &e = m_entries[c];
    if (e.count != 0)
        return e;
    const QChar ch(c);
    QStringEncoder single = pageEncoder();
    const QByteArray bytes = single.encode(QStringView(&ch, 1));
    if (bytes.isEmpty() || bytes.size() > 2 || ch.isSurrogate()) {
        e.count = 3;
        return e;
    }
    AnsiDecoder decoder;
    const QString back = decoder.decode(bytes) + decoder.finish();
    e.count = static_cast<std::uint8_t>(bytes.size());
    e.bytes[0] = static_cast<std::uint8_t>(bytes[0]);
    e.bytes[1] = bytes.size() > 1 ? static_cast<std::uint8_t>(bytes[1]) : 0;
    e.roundTrips = back.size() == 1 && back[0] == ch;
    return e;
}

bool AnsiEncoder::encodeThroughConverter(QStringView piece, QByteArray &out)
{
    out += QByteArray(m_encoder.encode(piece));
    return false;
}

bool AnsiEncoder::encode(QStringView piece, QByteArray &out)
{
    if (!m_charWise)
        return encodeThroughConverter(piece, out);
    bool roundTrips = true;
    const qsizetype start = out.size();
    out.resize(start + 2 * piece.size());
    char *o = out.data() + start;
    const char16_t *p = piece.utf16();
    const qsizetype n = piece.size();
    for (qsizetype i = 0; i < n; ++i) {
        // Four ASCII characters at a time, the bulk of a table.
        std::uint64_t four;
        while (i + 4 <= n && (std::memcpy(&four, p + i, 8), (four & 0xFF80FF80FF80FF80ull) == 0)) {
            o[0] = static_cast<char>(p[i]);
            o[1] = static_cast<char>(p[i + 1]);
            o[2] = static_cast<char>(p[i + 2]);
            o[3] = static_cast<char>(p[i + 3]);
            o += 4;
            i += 4;
        }
        if (i == n)
            break;
        const char16_t c = p[i];
        if (c < 0x80) {
            *o++ = static_cast<char>(c);
            continue;
        }
        const Entry &e = entry(c);
        if (e.count == 3) {
            // A surrogate pair or a long sequence: the converter takes the
            // rest of the piece, whose bytes are decoded back by the caller.
            out.resize(o - out.data());
            return encodeThroughConverter(piece.sliced(i), out);
        }
        roundTrips = roundTrips && e.roundTrips;
        *o++ = static_cast<char>(e.bytes[0]);
        if (e.count == 2)
            *o++ = static_cast<char>(e.bytes[1]);
    }
    out.resize(o - out.data());
    return roundTrips;
}

AnsiEncoder &pageAnsiEncoder()
{
    // One per thread, made anew when the page changed.
    thread_local QByteArray name;
    thread_local std::unique_ptr<AnsiEncoder> encoder;
    const QByteArray now = codePageName();
    if (!encoder || now != name) {
        encoder = std::make_unique<AnsiEncoder>();
        name = now;
    }
    return *encoder;
}

QByteArray encodeAnsi(const QString &text)
{
    QByteArray out;
    pageAnsiEncoder().encode(text, out);
    return out;
}

int charCode(QChar c)
{
    if (c.unicode() < 0x80)
        return c.unicode();
    const QByteArray b = encodeAnsi(QString(c));
    if (b.size() >= 2)
        return static_cast<std::int16_t>(static_cast<std::uint16_t>((static_cast<std::uint8_t>(b[0]) << 8) |
                                                                    static_cast<std::uint8_t>(b[1])));
    return b.isEmpty() ? 63 : static_cast<std::uint8_t>(b[0]);
}

int charCode(const QString &s) { return s.isEmpty() ? 0 : charCode(s[0]); }

} // namespace tovaq
