/*
 * Guards cell reads of the queried table: a row outside 0 to the query's count, or a column
 * outside 1 to that row's field count, gives an empty view.
 */
#include "tables/RecordCells.h"

#include "platform/Strings.h"
#include "state/ProgramState.h"

#include <algorithm>

namespace tovaq {

RecordCells::RecordCells(const ProgramState &st)
    : m_table(st.comp ? st.SUG : st.SUF),
      m_rows(static_cast<qsizetype>(std::max(0.0, st.comp ? st.lmc : st.lme)))
{
}

QStringView RecordCells::cellView(qsizetype row, qsizetype column) const
{
    if (row < 0 || row >= m_rows || column < 1 || column > m_table.recordFields(row))
        return {};
    return m_table.cellView(row, column);
}

QString RecordCells::upper(qsizetype row, qsizetype column) const { return ucase(cell(row, column)); }

} // namespace tovaq
