#pragma once

#include <QString>

#include <algorithm>
#include <vector>

namespace tovaq {

// A fixed-size array of texts that stores only what was written: slots past the
// last written one read as empty, and the storage grows on demand up to the
// bound. The bound is the array's designed size (slots 0 to bound - 1).
class TextArray {
public:
    explicit TextArray(qsizetype bound) : m_bound(bound) {}

    qsizetype bound() const { return m_bound; }
    // Slots written so far (a high-water mark): every slot at or past it is empty.
    qsizetype used() const { return static_cast<qsizetype>(m_items.size()); }

    const QString &at(qsizetype i) const
    {
        static const QString empty;
        return i >= 0 && i < used() ? m_items[static_cast<size_t>(i)] : empty;
    }
    const QString &operator[](qsizetype i) const { return at(i); }

    // Writes slot i; a slot outside the bound is a caller's fault and is ignored.
    void set(qsizetype i, const QString &v)
    {
        if (i < 0 || i >= m_bound)
            return;
        if (i >= used()) {
            if (v.isEmpty())
                return;
            m_items.resize(static_cast<size_t>(i) + 1);
        }
        m_items[static_cast<size_t>(i)] = v;
    }
    // Empties slots from..to (inclusive); only written slots cost anything.
    void clear(qsizetype from, qsizetype to)
    {
        to = std::min(to, used() - 1);
        for (qsizetype i = std::max<qsizetype>(from, 0); i <= to; ++i)
            m_items[static_cast<size_t>(i)].clear();
        while (!m_items.empty() && m_items.back().isEmpty())
            m_items.pop_back();
    }
    void clearAll() { m_items.clear(); }
    void swap(qsizetype a, qsizetype b)
    {
        if (a == b)
            return;
        const qsizetype top = std::max(a, b);
        if (top >= used())
            m_items.resize(static_cast<size_t>(top) + 1);
        std::swap(m_items[static_cast<size_t>(a)], m_items[static_cast<size_t>(b)]);
    }
    // Direct access for bulk work on the written slots.
    std::vector<QString> &items() { return m_items; }
    const std::vector<QString> &items() const { return m_items; }

private:
    qsizetype m_bound;
    std::vector<QString> m_items;
};

} // namespace tovaq
