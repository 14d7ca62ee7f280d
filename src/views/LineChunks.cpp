#include "views/LineChunks.h"

#include <algorithm>

namespace tovaq {

qsizetype LineChunks::count() const { return std::max<qsizetype>(1, (m_to - m_from + MaxChars - 1) / MaxChars); }

qsizetype LineChunks::start(qsizetype k) const
{
    if (k <= 0)
        return m_from;
    if (k >= count())
        return m_to;
    const qsizetype nominal = m_from + k * MaxChars;
    const qsizetype lowest = std::max(m_from + 1, nominal - Reach);
    for (qsizetype i = nominal - 1; i >= lowest; --i)
        if (m_text[i] == u' ' || m_text[i] == u'\t')
            return i + 1;
    qsizetype at = nominal;
    while (at > lowest && (m_text[at].isLowSurrogate() || m_text[at].isMark()))
        --at;
    return at;
}

qsizetype LineChunks::chunkOf(qsizetype pos) const
{
    const qsizetype n = count();
    qsizetype k = std::clamp<qsizetype>((pos - m_from) / MaxChars, 0, n - 1);
    // A boundary stands at most Reach before its nominal place: pos may be in the next chunk.
    if (k + 1 < n && pos >= start(k + 1))
        ++k;
    return k;
}

} // namespace tovaq
