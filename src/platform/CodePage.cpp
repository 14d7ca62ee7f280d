#include "platform/CodePage.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <cstdint>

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

QByteArray encodeAnsi(const QString &text)
{
    QStringEncoder encoder(codePageName().constData(), QStringConverter::Flag::Stateless);
    if (!encoder.isValid())
        encoder = QStringEncoder(QStringConverter::Latin1);
    QByteArray out = encoder.encode(text);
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
