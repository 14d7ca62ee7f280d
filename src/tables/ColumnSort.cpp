#include "tables/ColumnSort.h"

#include "state/ProgramState.h"
#include "platform/Dialogs.h"
#include "tables/ColumnStatistics.h"
#include "tables/NumberHelpers.h"
#include "tables/ParameterBoxes.h"
#include "tables/ResultFiles.h"

#include <limits>
#include <utility>

namespace tovaq {

namespace {

// A minimum tree over (key, position) of the positions with a non-zero key;
// a removed position holds +infinity.
class MinTree {
public:
    using Entry = std::pair<double, qsizetype>;
    explicit MinTree(qsizetype n) : m_size(1)
    {
        while (m_size < n)
            m_size *= 2;
        m_nodes.assign(static_cast<size_t>(2 * m_size), Entry{Infinity, 0});
    }
    void set(qsizetype i, double key)
    {
        size_t node = static_cast<size_t>(i + m_size);
        m_nodes[node] = Entry{key, i};
        for (node /= 2; node >= 1; node /= 2)
            m_nodes[node] = std::min(m_nodes[2 * node], m_nodes[2 * node + 1]);
    }
    const Entry &top() const { return m_nodes[1]; }

private:
    static constexpr double Infinity = std::numeric_limits<double>::infinity();
    qsizetype m_size;
    std::vector<Entry> m_nodes;
};

} // namespace

std::vector<qsizetype> selectionSortOrder(const std::vector<double> &keys)
{
    const qsizetype n = static_cast<qsizetype>(keys.size());
    std::vector<qsizetype> from(static_cast<size_t>(n));
    std::vector<double> key = keys;
    MinTree tree(std::max<qsizetype>(n, 1));
    for (qsizetype i = 0; i < n; ++i) {
        from[static_cast<size_t>(i)] = i;
        if (key[static_cast<size_t>(i)] != 0)
            tree.set(i, key[static_cast<size_t>(i)]);
    }
    // Positions before i have left the tree, so its minimum is the smallest
    // key from i on, at its first position (ties go to the lower position).
    for (qsizetype i = 0; i + 1 < n; ++i) {
        if (key[static_cast<size_t>(i)] == 0)
            continue;
        const qsizetype m = tree.top().second;
        if (m != i) {
            std::swap(from[static_cast<size_t>(i)], from[static_cast<size_t>(m)]);
            std::swap(key[static_cast<size_t>(i)], key[static_cast<size_t>(m)]);
            tree.set(m, key[static_cast<size_t>(m)]);
        }
        tree.set(i, std::numeric_limits<double>::infinity());
    }
    return from;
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
    for (qsizetype r = 0; r < lme; ++r)
        keys[static_cast<size_t>(r)] = st.sufrows[r].isEmpty() ? 0 : sunnum(st.SUF.cellView(r, *column));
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
