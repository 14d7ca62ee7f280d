#pragma once

#include "platform/Strings.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <functional>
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
    // Writes slots 0 to n - 1 with value(i), made side by side, leaving the
    // array as set(i, value(i)) for each i in turn would.
    void setEach(qsizetype n, const std::function<QString(qsizetype)> &value);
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

private:
    qsizetype m_bound;
    std::vector<QString> m_items;
};

// An array of texts that are cut from larger texts: each slot is a span of a
// shared source text, made into a string only when read, so filling it costs
// no copy of the characters. Slots past the last written one read as empty.
class TextSpanArray {
public:
    explicit TextSpanArray(qsizetype bound) : m_bound(bound) {}

    struct Span {
        qsizetype start = 0;
        qsizetype length = 0; // 0: the slot is empty
    };

    qsizetype bound() const { return m_bound; }
    qsizetype used() const { return static_cast<qsizetype>(m_slots.size()); }

    QString at(qsizetype i) const
    {
        if (i < 0 || i >= used())
            return QString();
        const Slot &s = m_slots[static_cast<size_t>(i)];
        if (s.length <= 0)
            return QString();
        const Source &src = m_sources[s.source];
        const QString piece = src.text.mid(s.start, s.length);
        return src.lowerCased ? lcase(piece) : piece;
    }
    QString operator[](qsizetype i) const { return at(i); }

    // Empties slots from..to (inclusive).
    void clear(qsizetype from, qsizetype to)
    {
        to = std::min(to, used() - 1);
        for (qsizetype i = std::max<qsizetype>(from, 0); i <= to; ++i)
            m_slots[static_cast<size_t>(i)].length = 0;
        trim();
    }
    // Writes slots 0 .. spans.size() - 1 (within the bound) as spans of
    // text, which is shared, not copied; the slots after them stay as they
    // were. With lowerCased the slots read as the spans lower-cased.
    void assign(const QString &text, const std::vector<Span> &spans, bool lowerCased = false)
    {
        const qsizetype count = std::min(static_cast<qsizetype>(spans.size()), m_bound);
        // The sources go when no slot past the written ones still refers to them.
        bool older = false;
        for (qsizetype i = count; i < used() && !older; ++i)
            older = m_slots[static_cast<size_t>(i)].length > 0;
        if (!older)
            m_sources.clear();
        const auto source = static_cast<std::uint32_t>(m_sources.size());
        m_sources.push_back({text, lowerCased});
        if (count > used())
            m_slots.resize(static_cast<size_t>(count));
        for (qsizetype i = 0; i < count; ++i) {
            const Span &s = spans[static_cast<size_t>(i)];
            m_slots[static_cast<size_t>(i)] = Slot{source, s.start, s.length};
        }
        trim();
    }

private:
    struct Source {
        QString text;
        bool lowerCased = false;
    };
    struct Slot {
        std::uint32_t source = 0;
        qsizetype start = 0;
        qsizetype length = 0;
    };
    void trim()
    {
        while (!m_slots.empty() && m_slots.back().length == 0)
            m_slots.pop_back();
        if (m_slots.empty())
            m_sources.clear();
    }

    qsizetype m_bound;
    std::vector<Slot> m_slots;
    std::vector<Source> m_sources;
};

} // namespace tovaq
