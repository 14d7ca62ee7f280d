#include "tables/ColumnSort.h"

#include "platform/CodePage.h"
#include "platform/Dialogs.h"
#include "platform/Parallel.h"
#include "state/ProgramState.h"
#include "tables/ColumnStatistics.h"
#include "tables/NumberHelpers.h"
#include "tables/ParameterBoxes.h"
#include "tables/ResultFiles.h"

#include <algorithm>
#include <utility>

namespace tovaq {

std::vector<qsizetype> selectionSortOrder(const std::vector<double> &keys)
{
    const qsizetype n = static_cast<qsizetype>(keys.size());
    // at[p]: the position whose content is now at p; where[x]: where the
    // content from x is now.
    std::vector<qsizetype> at(static_cast<size_t>(n)), where(static_cast<size_t>(n));
    std::vector<std::pair<double, qsizetype>> keyed;
    for (qsizetype i = 0; i < n; ++i) {
        at[static_cast<size_t>(i)] = where[static_cast<size_t>(i)] = i;
        if (keys[static_cast<size_t>(i)] != 0)
            keyed.emplace_back(keys[static_cast<size_t>(i)], i);
    }
    // The exchanges fill the positions with a key from the front, each with
    // the smallest key left; among equal keys, the one now nearest the front.
    // Until its turn comes, content of one key moves only when an exchange
    // takes it from the front position being filled, so the contents of
    // one key go to the front in the order of where they are when the
    // first of them goes.
    std::vector<qsizetype> steps(keyed.size());
    for (size_t k = 0; k < keyed.size(); ++k)
        steps[k] = keyed[k].second;
    std::sort(keyed.begin(), keyed.end());
    std::vector<qsizetype> group;
    for (size_t k = 0; k < keyed.size();) {
        size_t end = k;
        group.clear();
        for (; end < keyed.size() && keyed[end].first == keyed[k].first; ++end)
            group.push_back(where[static_cast<size_t>(keyed[end].second)]);
        std::sort(group.begin(), group.end());
        for (const qsizetype m : group) {
            const qsizetype i = steps[k++];
            if (m == i)
                continue;
            const qsizetype moved = at[static_cast<size_t>(m)], displaced = at[static_cast<size_t>(i)];
            at[static_cast<size_t>(i)] = moved;
            at[static_cast<size_t>(m)] = displaced;
            where[static_cast<size_t>(moved)] = i;
            where[static_cast<size_t>(displaced)] = m;
        }
    }
    return at;
}

void sortByColumn(ProgramState &st, Dialogs &dialogs)
{
    const std::optional<int> column = sortOrCountColumn(st, dialogs, QStringLiteral("Tovaq查寻 "));
    if (!column)
        return;
    if (reportFailure(dialogs, resetResultFile(QStringLiteral("between2.txt"))))
        return;
    showColumnHint(st, dialogs, QStringLiteral("Tovaq"));
    const qsizetype lme = static_cast<qsizetype>(st.lme);
    qsizetype n = 0;
    for (qsizetype r = 0; r < lme; ++r)
        n += st.sufrows[r].isEmpty() ? 0 : 1;

    // The records take part (rows 0 to lme - 1), never the empty row after
    // them; a record emptied by the cross compare keeps its row, as a keyless
    // one does. Each key is computed once and moves with its row.
    std::vector<double> keys(static_cast<size_t>(lme));
    const PageTable &codes = pageTable();
    forEachRange(lme, 2048, [&](qsizetype begin, qsizetype end) {
        for (qsizetype r = begin; r < end; ++r)
            keys[static_cast<size_t>(r)] =
                st.sufrows[r].isEmpty() ? 0 : sunnum(st.SUF.cellView(r, *column), codes);
    });
    const std::vector<qsizetype> from = selectionSortOrder(keys);
    // Apply the order by following its cycles, moving record and cells together.
    std::vector<bool> placed(from.size(), false);
    for (qsizetype start = 0; start < lme; ++start) {
        qsizetype i = start;
        while (!placed[static_cast<size_t>(i)]) {
            placed[static_cast<size_t>(i)] = true;
            const qsizetype source = from[static_cast<size_t>(i)];
            if (source == start)
                break;
            st.sufrows.swap(i, source);
            st.SUF.swapRows(i, source);
            i = source;
        }
    }

    QStringList lines;
    for (qsizetype r = 0; r <= lme; ++r)
        if (!st.sufrows[r].isEmpty())
            lines << st.sufrows[r];
    if (reportFailure(dialogs, listResultLines(st, QStringLiteral("between2.txt"), lines)))
        return;
    st.ui.countBox().setText(QString::number(n));
}

} // namespace tovaq
