#pragma once

// Zip archives written byte by byte, so a test can give an entry any
// declared size: the hostile workbooks that no zip library writes.

#include <QByteArray>

#include <zlib.h>

#include <vector>

namespace tovaq::test {

struct RawEntry {
    QByteArray name;
    QByteArray data;    // as stored
    quint16 method = 0; // 0 stored, 8 deflated
    quint32 crc = 0;
    quint64 declaredSize = 0; // uncompressed size the headers declare
};

inline quint32 crcOf(const QByteArray &bytes)
{
    return static_cast<quint32>(
        crc32(0, reinterpret_cast<const Bytef *>(bytes.constData()), static_cast<uInt>(bytes.size())));
}

// A stored entry with its true size and CRC.
inline RawEntry storedEntry(const QByteArray &name, const QByteArray &data)
{
    return {name, data, 0, crcOf(data), static_cast<quint64>(data.size())};
}

// Raw deflate data of `bytes`, ended by a full flush (so more data may follow
// on a byte boundary) or as the final block.
inline QByteArray deflated(const QByteArray &bytes, bool final)
{
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    QByteArray block(static_cast<qsizetype>(deflateBound(&z, bytes.size()) + 64), '\0');
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef *>(block.data());
    z.avail_out = static_cast<uInt>(block.size());
    deflate(&z, final ? Z_FINISH : Z_FULL_FLUSH);
    block.resize(block.size() - z.avail_out);
    deflateEnd(&z);
    return block;
}

// A deflated entry of `head`, `copies` times `unit` and `tail`, made without
// ever holding or compressing the whole: unit deflated once with a full
// flush is self-contained, so its output can be repeated.
inline RawEntry repeatedEntry(const QByteArray &name, const QByteArray &unit, int copies,
                              const QByteArray &head = QByteArray(), const QByteArray &tail = QByteArray())
{
    const QByteArray data = deflated(head, false) + deflated(unit, false).repeated(copies) + deflated(tail, true);
    RawEntry e{name, data, 8, 0, static_cast<quint64>(head.size() + tail.size()) + quint64(unit.size()) * copies};
    uLong crc = crcOf(unit), length = static_cast<uLong>(unit.size());
    uLong total = crcOf(head);
    for (int n = copies; n > 0; n >>= 1) { // crc of copies units by doubling
        if (n & 1)
            total = crc32_combine(total, crc, length);
        crc = crc32_combine(crc, crc, length);
        length *= 2;
    }
    e.crc = static_cast<quint32>(crc32_combine(total, crcOf(tail), static_cast<uLong>(tail.size())));
    return e;
}

inline QByteArray rawZip(const std::vector<RawEntry> &entries)
{
    const auto u16 = [](QByteArray &out, quint16 v) { out.append(char(v & 0xff)).append(char(v >> 8)); };
    const auto u32 = [&u16](QByteArray &out, quint32 v) {
        u16(out, quint16(v & 0xffff));
        u16(out, quint16(v >> 16));
    };
    const auto u64 = [&u32](QByteArray &out, quint64 v) {
        u32(out, quint32(v & 0xffffffffu));
        u32(out, quint32(v >> 32));
    };
    QByteArray out, central;
    for (const RawEntry &e : entries) {
        const bool zip64 = e.declaredSize >= 0xffffffffu;
        QByteArray extra;
        if (zip64) {
            u16(extra, 1);
            u16(extra, 16);
            u64(extra, e.declaredSize);
            u64(extra, static_cast<quint64>(e.data.size()));
        }
        const quint32 offset = static_cast<quint32>(out.size());
        const auto header = [&](QByteArray &h, bool local) {
            u32(h, local ? 0x04034b50 : 0x02014b50);
            if (!local)
                u16(h, zip64 ? 45 : 20);
            u16(h, zip64 ? 45 : 20);
            u16(h, 0);
            u16(h, e.method);
            u32(h, 0); // time and date
            u32(h, e.crc);
            u32(h, zip64 ? 0xffffffffu : static_cast<quint32>(e.data.size()));
            u32(h, zip64 ? 0xffffffffu : static_cast<quint32>(e.declaredSize));
            u16(h, static_cast<quint16>(e.name.size()));
            u16(h, static_cast<quint16>(extra.size()));
            if (!local) {
                u16(h, 0);
                u16(h, 0);
                u16(h, 0);
                u32(h, 0);
                u32(h, offset);
            }
            h += e.name + extra;
        };
        header(out, true);
        out += e.data;
        header(central, false);
    }
    const quint32 centralAt = static_cast<quint32>(out.size());
    out += central;
    u32(out, 0x06054b50);
    u16(out, 0);
    u16(out, 0);
    u16(out, static_cast<quint16>(entries.size()));
    u16(out, static_cast<quint16>(entries.size()));
    u32(out, static_cast<quint32>(central.size()));
    u32(out, centralAt);
    u16(out, 0);
    return out;
}

} // namespace tovaq::test
