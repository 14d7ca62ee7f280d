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
    // A lead byte cut off at the end would be held back as pending input and
    // lost; a line feed after the last byte makes it a bad byte that is
    // replaced, and is taken off again.
    QString text = decoder.decode(bytes + '\n');
    text.chop(1);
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
