#include "platform/Finder.h"

#include "platform/Strings.h"

#include <algorithm>
#include <bit>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tovaq {

namespace {

constexpr qsizetype Block = 8; // units compared at once
constexpr qsizetype Step = 16; // units looked at in one step: two blocks

#if defined(__SSE2__)
// A unit test of eight units at once: v | orMask == value picks out one unit,
// or (orMask 0x20) two units that differ only in that bit, such as the two
// cases of an ASCII letter.
struct PairTest {
    __m128i orMask;
    __m128i value;
    static bool from(const Finder::Variants &v, PairTest &out)
    {
        if (v.count == 1) {
            out = {_mm_setzero_si128(), _mm_set1_epi16(static_cast<short>(v.units[0]))};
            return true;
        }
        if (v.count == 2 && (v.units[0] ^ v.units[1]) == 0x20) {
            out = {_mm_set1_epi16(0x20), _mm_set1_epi16(static_cast<short>(v.units[0] | 0x20))};
            return true;
        }
        return false;
    }
    __m128i at(__m128i units) const { return _mm_cmpeq_epi16(_mm_or_si128(units, orMask), value); }
};
#endif

// Picks out the starts that may begin an occurrence: those where the unit is
// one of the first unit's variants and the unit lastOffset further on one of
// the last unit's.
class BlockTest {
public:
    BlockTest(const Finder::Variants &first, const Finder::Variants &last, qsizetype lastOffset)
        : m_firstCount(first.count), m_lastCount(last.count), m_lastOffset(lastOffset)
    {
#if defined(__SSE2__)
        m_pairs = PairTest::from(first, m_firstPair) && PairTest::from(last, m_lastPair);
        for (int k = 0; k < first.count; ++k)
            m_first[k] = _mm_set1_epi16(static_cast<short>(first.units[k]));
        for (int k = 0; k < last.count; ++k)
            m_last[k] = _mm_set1_epi16(static_cast<short>(last.units[k]));
#endif
    }

    // Whether each end is one unit or a pair of cases, tested the quick way.
    bool pairs() const { return m_pairs; }

    // Two bits for each of the sixteen starts from p on that may begin an
    // occurrence, the quick way or the general one.
    template <bool Pairs> unsigned candidates(const char16_t *p) const
    {
        return block<Pairs>(p) | block<Pairs>(p + Block) << 16;
    }
    // The same for the eight starts from p on.
    template <bool Pairs> unsigned block(const char16_t *p) const
    {
#if defined(__SSE2__)
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const __m128i last = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + m_lastOffset));
        if constexpr (Pairs)
            return static_cast<unsigned>(
                _mm_movemask_epi8(_mm_and_si128(m_firstPair.at(first), m_lastPair.at(last))));
        __m128i atFirst = _mm_cmpeq_epi16(first, m_first[0]);
        for (int k = 1; k < m_firstCount; ++k)
            atFirst = _mm_or_si128(atFirst, _mm_cmpeq_epi16(first, m_first[k]));
        __m128i atLast = _mm_cmpeq_epi16(last, m_last[0]);
        for (int k = 1; k < m_lastCount; ++k)
            atLast = _mm_or_si128(atLast, _mm_cmpeq_epi16(last, m_last[k]));
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(atFirst, atLast)));
#else
        (void)p;
        return 0xFFFFu; // every start is compared whole
#endif
    }

private:
#if defined(__SSE2__)
    __m128i m_first[Finder::MaxVariants];
    __m128i m_last[Finder::MaxVariants];
    PairTest m_firstPair, m_lastPair;
#endif
    bool m_pairs = false;
    int m_firstCount;
    int m_lastCount;
    qsizetype m_lastOffset;
};

} // namespace

namespace {

// Every unit that lcase changes, after the unit it becomes, sorted by the latter.
const std::vector<std::pair<char16_t, char16_t>> &changedUnits()
{
    static const std::vector<std::pair<char16_t, char16_t>> changed = [] {
        std::vector<std::pair<char16_t, char16_t>> c;
        const char16_t *lower = lowerUnits();
        for (char32_t u = 0; u < 0x10000; ++u)
            if (lower[u] != u)
                c.emplace_back(lower[u], static_cast<char16_t>(u));
        std::sort(c.begin(), c.end());
        return c;
    }();
    return changed;
}

} // namespace

bool Finder::variantsOf(char16_t unit, Compare compare, Variants &out)
{
    out = {};
    const auto add = [&out](char16_t u) {
        if (out.count == MaxVariants)
            return false;
        out.units[out.count++] = u;
        return true;
    };
    if (compare == Compare::CaseKept || lowerUnit(unit) == unit)
        add(unit);
    if (compare == Compare::CaseKept)
        return true;
    const auto &changed = changedUnits();
    const auto from =
        std::lower_bound(changed.begin(), changed.end(), std::pair<char16_t, char16_t>(unit, 0));
    for (auto it = from; it != changed.end() && it->first == unit; ++it)
        if (!add(it->second))
            return false;
    return true;
}

Finder::Finder(const QString &needle, Compare compare) : m_needle(needle)
{
    if (compare == Compare::LowerCased)
        m_lower = lowerUnits();
    if (m_needle.isEmpty())
        return;
    const char16_t *n = QStringView(m_needle).utf16();
    m_fast = variantsOf(n[0], compare, m_first) && variantsOf(n[m_needle.size() - 1], compare, m_last);
    // A unit that nothing lower-cases to is never matched.
    m_never = m_fast && (m_first.count == 0 || m_last.count == 0);
}

inline bool Finder::matchesAt(const char16_t *hay, qsizetype p) const
{
    const char16_t *n = QStringView(m_needle).utf16();
    const qsizetype m = m_needle.size();
    // The first unit alone rules most starts out.
    if ((m_lower ? m_lower[hay[p]] : hay[p]) != n[0])
        return false;
    if (m_lower) {
        for (qsizetype j = 0; j < m; ++j)
            if (m_lower[hay[p + j]] != n[j])
                return false;
        return true;
    }
    return std::equal(n, n + m, hay + p);
}

namespace {

// The first start from p to lastStart that the block test and match pick.
template <bool Pairs, typename Match>
qsizetype forwardSteps(const BlockTest &test, const char16_t *d, qsizetype &p, qsizetype lastStart,
                       const Match &matchesAt)
{
    for (; p + Step - 1 <= lastStart; p += Step) {
        for (unsigned mask = test.candidates<Pairs>(d + p); mask != 0; mask &= mask - 1) {
            const qsizetype at = p + std::countr_zero(mask) / 2;
            mask &= mask - 1; // the unit's second bit
            if (matchesAt(at))
                return at;
        }
    }
    return -1;
}

// The last start from `from` to p that the block test and match pick.
template <bool Pairs, typename Match>
qsizetype backwardSteps(const BlockTest &test, const char16_t *d, qsizetype &p, qsizetype from,
                        const Match &matchesAt)
{
    for (; p - (Step - 1) >= from; p -= Step) {
        const qsizetype base = p - (Step - 1);
        for (unsigned mask = test.candidates<Pairs>(d + base); mask != 0;) {
            const int high = 31 - std::countl_zero(mask);
            const qsizetype at = base + high / 2;
            mask &= ~(3u << (high & ~1));
            if (matchesAt(at))
                return at;
        }
    }
    return -1;
}

} // namespace

namespace {

#if defined(__SSE2__)
// Two bits for each of the eight units from p on that is a or b.
inline unsigned eitherAt(const char16_t *p, __m128i a, __m128i b)
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    return static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(v, a), _mm_cmpeq_epi16(v, b))));
}
#endif

} // namespace

qsizetype indexOfEither(QStringView text, qsizetype from, char16_t a, char16_t b)
{
    const char16_t *t = text.utf16();
    const qsizetype n = text.size();
    qsizetype i = std::max<qsizetype>(from, 0);
#if defined(__SSE2__)
    const __m128i va = _mm_set1_epi16(static_cast<short>(a)), vb = _mm_set1_epi16(static_cast<short>(b));
    for (; i + Block <= n; i += Block)
        if (const unsigned m = eitherAt(t + i, va, vb))
            return i + std::countr_zero(m) / 2;
#endif
    for (; i < n; ++i)
        if (t[i] == a || t[i] == b)
            return i;
    return -1;
}

qsizetype positionsOfEither(QStringView text, char16_t a, char16_t b, qsizetype *to, qsizetype most)
{
    const char16_t *t = text.utf16();
    const qsizetype n = text.size();
    qsizetype found = 0;
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i va = _mm_set1_epi16(static_cast<short>(a)), vb = _mm_set1_epi16(static_cast<short>(b));
    for (; i + Block <= n; i += Block)
        for (unsigned m = eitherAt(t + i, va, vb); m != 0; m &= m - 1, m &= m - 1) {
            if (found == most)
                return found;
            to[found++] = i + std::countr_zero(m) / 2;
        }
#endif
    for (; i < n && found < most; ++i)
        if (t[i] == a || t[i] == b)
            to[found++] = i;
    return found;
}

qsizetype lastIndexOfEither(QStringView text, qsizetype from, qsizetype to, char16_t a, char16_t b)
{
    const char16_t *t = text.utf16();
    from = std::max<qsizetype>(from, 0);
    qsizetype i = std::min(to, text.size());
#if defined(__SSE2__)
    const __m128i va = _mm_set1_epi16(static_cast<short>(a)), vb = _mm_set1_epi16(static_cast<short>(b));
    for (; i - Block >= from; i -= Block)
        if (const unsigned m = eitherAt(t + i - Block, va, vb))
            return i - Block + (31 - std::countl_zero(m)) / 2;
#endif
    while (i > from)
        if (t[--i] == a || t[i] == b)
            return i;
    return -1;
}

qsizetype Finder::next(QStringView hay, qsizetype from) const
{
    const qsizetype m = m_needle.size();
    const qsizetype lastStart = hay.size() - m;
    if (m == 0 || m_never)
        return -1;
    const char16_t *d = hay.utf16();
    qsizetype p = std::max<qsizetype>(from, 0);
    const auto matches = [&](qsizetype at) { return matchesAt(d, at); };
    if (m_fast) {
        const BlockTest test(m_first, m_last, m - 1);
        const qsizetype found = test.pairs() ? forwardSteps<true>(test, d, p, lastStart, matches)
                                             : forwardSteps<false>(test, d, p, lastStart, matches);
        if (found >= 0)
            return found;
    }
    for (; p <= lastStart; ++p)
        if (matchesAt(d, p))
            return p;
    return -1;
}

qsizetype Finder::last(QStringView hay, qsizetype from, qsizetype to) const
{
    const qsizetype m = m_needle.size();
    if (m == 0 || m_never)
        return -1;
    const char16_t *d = hay.utf16();
    from = std::max<qsizetype>(from, 0);
    qsizetype p = std::min(to, hay.size() - m); // the next start to try, going down
    const auto matches = [&](qsizetype at) { return matchesAt(d, at); };
    if (m_fast) {
        const BlockTest test(m_first, m_last, m - 1);
        const qsizetype found = test.pairs() ? backwardSteps<true>(test, d, p, from, matches)
                                             : backwardSteps<false>(test, d, p, from, matches);
        if (found >= 0)
            return found;
    }
    for (; p >= from; --p)
        if (matchesAt(d, p))
            return p;
    return -1;
}

} // namespace tovaq
