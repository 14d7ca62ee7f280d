#pragma once

#include <QtGlobal>

#include <vector>

namespace tovaq {

// The sizes of a long line's chunks along the line: their widths, or their
// rows where the view wraps. A chunk not laid out yet has an estimated size,
// replaced by its real one once it is; where each chunk starts follows.
class ChunkSizes {
public:
    explicit ChunkSizes(std::vector<double> estimates)
        : m_size(std::move(estimates)), m_laidOut(m_size.size(), false)
    {
    }

    qsizetype count() const { return static_cast<qsizetype>(m_size.size()); }
    double size(qsizetype k) const { return m_size[static_cast<size_t>(k)]; }
    // The sizes of the chunks before chunk k, added up.
    double before(qsizetype k) const;
    double total() const { return before(count()); }
    // The chunk holding place `at` along the line (the first before the
    // line's start, the last past its end).
    qsizetype chunkAt(double at) const;
    // Takes a chunk's size as laid out; returns how far off its estimate
    // was, 0 for a chunk laid out before.
    double laidOut(qsizetype k, double size);
    // The line was edited a little and now has `count` chunks: each keeps
    // the size it had (close enough until it is laid out again), and new
    // ones take `estimate`.
    void edited(qsizetype count, double estimate);

private:
    std::vector<double> m_size;
    std::vector<bool> m_laidOut;
    mutable std::vector<double> m_before;
    mutable bool m_stale = true;
};

} // namespace tovaq
