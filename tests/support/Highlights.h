#pragma once

#include "state/ViewModel.h"

#include <QList>
#include <QPair>

namespace tovaq::test {

using Spans = QList<QPair<qsizetype, qsizetype>>;

// The stretches of a view set to 32 points in the colour, as (start, length).
inline Spans highlights(const ViewModel &view, const QColor &colour)
{
    Spans out;
    for (const CharFormatSpan &s : view.formats())
        if (s.color == colour && s.pointSize == 32.0)
            out.append({s.start, s.length});
    return out;
}

} // namespace tovaq::test
