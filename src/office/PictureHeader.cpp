#include "office/PictureHeader.h"

#include <QBuffer>
#include <QImageReader>

namespace tovaq {

namespace {

int bigEndian16(const QByteArray &bytes, qsizetype at)
{
    return (static_cast<unsigned char>(bytes[at]) << 8) | static_cast<unsigned char>(bytes[at + 1]);
}

// The resolution of the JFIF segment, converted as the image reader converts
// it when it decodes the picture; the reader does not report it from the
// header alone.
void readResolution(const QByteArray &bytes, PictureHeader &header)
{
    // Segments follow the start marker (FF D8), each FF, a marker and a
    // length that counts itself; JFIF is the APP0 segment (FF E0).
    for (qsizetype at = 2; at + 4 <= bytes.size() && static_cast<unsigned char>(bytes[at]) == 0xFF;) {
        const int marker = static_cast<unsigned char>(bytes[at + 1]);
        const int length = bigEndian16(bytes, at + 2);
        if (marker == 0xDA || length < 2)
            return; // the picture's data starts: no more headers
        const QByteArray segment = bytes.mid(at + 4, length - 2);
        if (marker == 0xE0 && segment.size() >= 12 && segment.startsWith(QByteArrayLiteral("JFIF\0"))) {
            const int unit = static_cast<unsigned char>(segment[7]);
            const double perMeter = unit == 1 ? 100.0 / 2.54 : unit == 2 ? 100.0 : 0.0;
            header.dotsPerMeterX = static_cast<int>(perMeter * bigEndian16(segment, 8));
            header.dotsPerMeterY = static_cast<int>(perMeter * bigEndian16(segment, 10));
            return;
        }
        at += 2 + length;
    }
}

} // namespace

std::optional<PictureHeader> jpegHeader(const QByteArray &bytes)
{
    QByteArray copy = bytes; // shared, never changed
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty() || reader.format() != "jpeg")
        return std::nullopt;
    PictureHeader header;
    header.pixels = size;
    readResolution(bytes, header);
    return header;
}

} // namespace tovaq
