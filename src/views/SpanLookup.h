#pragma once

#include "state/ViewModel.h"

#include <vector>

namespace tovaq {

// Finds the formats that fall on a stretch of text without walking every
// format: short spans are kept sorted by their start, the few long ones
// (a whole text selected and enlarged) are checked one by one.
class SpanLookup {
public:
    void rebuild(const QList<CharFormatSpan> &spans);
    // The indexes of the spans that cover part of from..to, in the order they
    // were applied (a later one wins where they overlap).
    std::vector<qsizetype> covering(const QList<CharFormatSpan> &spans, qsizetype from, qsizetype to) const;

private:
    static constexpr qsizetype LongSpan = 4096;

    std::vector<qsizetype> m_byStart; // short spans, ordered by start
    std::vector<qsizetype> m_long;
    qsizetype m_longestShort = 0;
};

} // namespace tovaq
