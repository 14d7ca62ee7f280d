/*
 * Keeps a long line's chunk sizes and their running sums, rebuilt lazily, so a chunk's start is a
 * lookup and the chunk at a place is a binary search; laidOut and edited mark the sums stale.
 */
#include "views/ChunkSizes.h"

#include <algorithm>

namespace tovaq {

double ChunkSizes::before(qsizetype k) const
{
    // The sums have count()+1 entries, the last being the total.
    if (m_stale) {
        m_before.resize(m_size.size() + 1);
        m_before[0] = 0;
        for (size_t i = 0; i < m_size.size(); ++i)
            m_before[i + 1] = m_before[i] + m_size[i];
        m_stale = false;
    }
    return m_before[static_cast<size_t>(std::clamp<qsizetype>(k, 0, count()))];
}

qsizetype ChunkSizes::chunkAt(double at) const
{
    // Rebuilds stale sums first; e.g. sizes 10,20 give starts 0,10,30, so at=15 is chunk 1.
    before(0);
    const auto after = std::upper_bound(m_before.begin() + 1, m_before.end(), at) - m_before.begin();
    return std::clamp<qsizetype>(after - 1, 0, count() - 1);
}

double ChunkSizes::laidOut(qsizetype k, double size)
{
    const auto i = static_cast<size_t>(k);
    const double change = size - m_size[i];
    if (change != 0) {
        m_size[i] = size;
        m_stale = true;
    }
    const bool first = !m_laidOut[i];
    m_laidOut[i] = true;
    return first ? change : 0;
}

void ChunkSizes::edited(qsizetype count, double estimate)
{
    // At least one chunk is kept, so count() - 1 is never negative.
    m_size.resize(static_cast<size_t>(std::max<qsizetype>(count, 1)), estimate);
    m_laidOut.resize(m_size.size(), false);
    m_stale = true;
}

} // namespace tovaq
