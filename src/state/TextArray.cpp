#include "state/TextArray.h"

#include "platform/Parallel.h"

namespace tovaq {

void TextArray::setEach(qsizetype n, const std::function<QString(qsizetype)> &value)
{
    const qsizetype held = used();
    m_items.resize(static_cast<size_t>(std::max(held, std::min(n, m_bound))));
    forEachRange(std::min<qsizetype>(n, used()), 2048, [&](qsizetype begin, qsizetype end) {
        for (qsizetype i = begin; i < end; ++i)
            m_items[static_cast<size_t>(i)] = value(i);
    });
    // set grows the storage only for a value that is not empty.
    while (used() > held && m_items.back().isEmpty())
        m_items.pop_back();
}

} // namespace tovaq
