/*
 * Lower-cases UTF-16 text through lcase's table from lowerUnits, to copy text, hash it, or compare
 * it regardless of case. Text is handled in blocks of eight units. With SSE2, a block made only of
 * ASCII, or of units in a range around U+4E00 that the table leaves unchanged, is done in one
 * step; there only A to Z change, by adding 0x20. Any other block, and the tail shorter than eight
 * units, goes through the table one unit at a time. lowerCasedHash mixes each lowered block as two
 * 64-bit words and zero-pads the tail.
 */
#include "tables/LowerCased.h"

#include "platform/Strings.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tovaq {

namespace {

constexpr qsizetype Block = 8;

// The units around the common Chinese characters that lcase leaves as they
// are, read from its table: a block of these and ASCII is lower-cased at once.
struct UnchangedRange {
    char16_t first;
    char16_t last;
};
const UnchangedRange &unchangedChinese()
{
    // The range is computed once by widening outward from U+4E00 while the table maps each unit to
    // itself. The lower bound stops above 0x80, so ASCII stays outside the range.
    static const UnchangedRange range = [] {
        const char16_t *lower = lowerUnits();
        char16_t first = 0x4E00, last = 0x4E00;
        while (first > 0x80 && lower[first - 1] == first - 1)
            --first;
        while (last < 0xFFFF && lower[last + 1] == last + 1)
            ++last;
        return UnchangedRange{first, last};
    }();
    return range;
}

// Lower-cases eight units: all at once when they are ASCII or characters
// that lcase leaves as they are.
inline void lowerBlock(const char16_t *from, char16_t *to, const char16_t *lower)
{
#if defined(__SSE2__)
    static const UnchangedRange kept = unchangedChinese();
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from));
    // A unit with no bits in 0xFF80 is below 0x80, that is, ASCII.
    const __m128i ascii =
        _mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(static_cast<short>(0xFF80))), _mm_setzero_si128());
    // This is an unsigned range test. Subtracting first wraps smaller units around to large
    // values, and the saturating subtraction of last - first gives zero only inside the range. For
    // example, with first 0x4E00 and last 0x4E10, 0x4E05 gives 5 - 0x10, which saturates to 0,
    // while 0x4DFF wraps to 0xFFFF and fails.
    const __m128i offset = _mm_sub_epi16(v, _mm_set1_epi16(static_cast<short>(kept.first)));
    const __m128i inKept =
        _mm_cmpeq_epi16(_mm_subs_epu16(offset, _mm_set1_epi16(static_cast<short>(kept.last - kept.first))),
                        _mm_setzero_si128());
    // The mask has one bit per byte, so 0xFFFF means all eight units passed.
    if (_mm_movemask_epi8(_mm_or_si128(ascii, inKept)) == 0xFFFF) {
        // Only A to Z get 0x20 added; units in the kept range are unchanged by the table, so
        // copying them as they are gives the same result.
        const __m128i upper = _mm_and_si128(_mm_cmpgt_epi16(v, _mm_set1_epi16('A' - 1)),
                                            _mm_cmplt_epi16(v, _mm_set1_epi16('Z' + 1)));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(to),
                         _mm_add_epi16(v, _mm_and_si128(upper, _mm_set1_epi16(0x20))));
        return;
    }
#endif
    for (qsizetype k = 0; k < Block; ++k)
        to[k] = lower[from[k]];
}

inline std::uint64_t mix(std::uint64_t h, std::uint64_t word)
{
    h = (h ^ word) * 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 29);
}

} // namespace

void copyLowerCased(QStringView text, char16_t *to)
{
    const char16_t *lower = lowerUnits();
    const char16_t *from = text.utf16();
    const qsizetype n = text.size();
    qsizetype i = 0;
    // Whole blocks go first, and the rest goes through lowerCaseUnits; text shorter than eight
    // units goes straight there.
    for (; i + Block <= n; i += Block)
        lowerBlock(from + i, to + i, lower);
    lowerCaseUnits(text.sliced(i), to + i);
}

std::uint64_t lowerCasedHash(QStringView text)
{
    const char16_t *lower = lowerUnits();
    const char16_t *from = text.utf16();
    const qsizetype n = text.size();
    // The length is part of the seed because the zero-padded tail alone would not tell "a" from
    // "a" followed by a zero unit.
    std::uint64_t h = 0x243F6A8885A308D3ull ^ static_cast<std::uint64_t>(n);
    char16_t block[Block];
    std::uint64_t words[2];
    qsizetype i = 0;
    for (; i + Block <= n; i += Block) {
        lowerBlock(from + i, block, lower);
        std::memcpy(words, block, sizeof block);
        h = mix(mix(h, words[0]), words[1]);
    }
    if (i < n) {
        // Zero-filling the block makes the unused units of a short tail the same every time.
        std::memset(block, 0, sizeof block);
        lowerCaseUnits(text.sliced(i), block);
        std::memcpy(words, block, sizeof block);
        h = mix(mix(h, words[0]), words[1]);
    }
    return mix(h, 0x13198A2E03707344ull);
}

bool equalLowerCased(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    const char16_t *lower = lowerUnits();
    const char16_t *x = a.utf16();
    const char16_t *y = b.utf16();
    for (qsizetype i = 0; i < a.size(); ++i)
        if (x[i] != y[i] && lower[x[i]] != lower[y[i]])
            return false;
    return true;
}

} // namespace tovaq
