#include "platform/CodePage.h"

#include <QStringDecoder>
#include <QStringEncoder>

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

QString decodeAnsi(const QByteArray &bytes)
{
    QStringDecoder decoder(codePageName().constData());
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringConverter::Latin1);
    return decoder.decode(bytes);
}

QByteArray encodeAnsi(const QString &text)
{
    QStringEncoder encoder(codePageName().constData());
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
