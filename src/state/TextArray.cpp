#include "state/TextArray.h"

#include "platform/Parallel.h"

namespace tovaq {

void TextArray::setEach(qsizetype n, qsizetype last, const std::function<QString(qsizetype)> &value)
{
    // set grows the storage only for a value that is not empty, and never past the bound.
    const qsizetype grown = std::max(used(), std::min(last + 1, m_bound));
    m_items.resize(static_cast<size_t>(grown));
    forEachRange(std::min(n, grown), 2048, [&](qsizetype begin, qsizetype end) {
        for (qsizetype i = begin; i < end; ++i)
            m_items[static_cast<size_t>(i)] = value(i);
    });
}

} // namespace tovaq
