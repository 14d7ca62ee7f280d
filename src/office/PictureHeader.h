#pragma once

#include <QByteArray>
#include <QSize>

#include <optional>

// What a JPEG picture's header says of it: its size in pixels and its
// resolution. Read from the header alone, so a photo of any size costs no
// more than its file.
namespace tovaq {

struct PictureHeader {
    QSize pixels;
    // The stored resolution, in dots per meter as the image reader gives it;
    // 0 when the picture states none.
    int dotsPerMeterX = 0;
    int dotsPerMeterY = 0;
};

// The header of a JPEG picture; nullopt when the bytes are no JPEG whose
// header the image reader can read.
std::optional<PictureHeader> jpegHeader(const QByteArray &bytes);

} // namespace tovaq
