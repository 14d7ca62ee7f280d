#include "tables/RecordCells.h"

#include "platform/Strings.h"
#include "state/ProgramState.h"
#include "tables/Split.h"

#include <algorithm>

namespace tovaq {

RecordCells::RecordCells(const ProgramState &st)
    : m_table(st.comp ? st.SUG : st.SUF), m_records(st.comp ? st.sugrows : st.sufrows),
      m_rows(static_cast<qsizetype>(std::max(0.0, st.comp ? st.lmc : st.lme)))
{
}

qsizetype RecordCells::fields(qsizetype row) const
{
    if (m_fields.empty())
        m_fields.assign(static_cast<size_t>(m_rows), -1);
    int &count = m_fields[static_cast<size_t>(row)];
    if (count < 0)
        count = static_cast<int>(fieldCount(m_records.at(row)));
    return count;
}

QStringView RecordCells::cellView(qsizetype row, qsizetype column) const
{
    if (row < 0 || row >= m_rows || column < 1 || column > fields(row))
        return {};
    return m_table.cellView(row, column);
}

QString RecordCells::upper(qsizetype row, qsizetype column) const { return ucase(cell(row, column)); }

} // namespace tovaq
