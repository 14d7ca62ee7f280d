#pragma once

#include "state/ViewModel.h"
#include "views/SpanLookup.h"

#include <QTextCharFormat>
#include <QTextLayout>

#include <optional>
#include <utility>
#include <vector>

namespace tovaq {

// What the formats applied to a character make of it; a later format wins
// where they overlap. What no format sets is the view's own.
struct DrawnFormat {
    std::optional<QColor> color;
    std::optional<double> pointSize;
    std::optional<bool> bold;

    void merge(const CharFormatSpan &span);
    QTextCharFormat charFormat() const;
    bool operator==(const DrawnFormat &) const = default;
};

// The formats a view draws over its text, found through a SpanLookup.
class ViewFormats {
public:
    explicit ViewFormats(const ViewModel &model) : m_model(model) {}
    // The model's formats changed.
    void changed() { m_stale = true; }

    // The formats over from..to, as a layout of that stretch takes them.
    QList<QTextLayout::FormatRange> ranges(qsizetype from, qsizetype to) const;
    DrawnFormat at(qsizetype pos) const;
    // The stretch around pos, within from..to, drawn in one format.
    std::pair<qsizetype, qsizetype> run(qsizetype pos, qsizetype from, qsizetype to) const;

private:
    std::vector<qsizetype> covering(qsizetype from, qsizetype to) const;
    DrawnFormat formatOf(qsizetype pos, const std::vector<qsizetype> &spans) const;
    // Where the stretch drawn like pos (in format `here`) ends, towards
    // `limit` (after pos or not after it); `limit` when it reaches that far.
    qsizetype runEdge(qsizetype pos, qsizetype limit, const DrawnFormat &here) const;

    const ViewModel &m_model;
    mutable SpanLookup m_lookup;
    mutable bool m_stale = true;
};

} // namespace tovaq
