#pragma once

#include <QString>
#include <QStringView>

namespace tovaq {

class CellTable;
struct ProgramState;

// The cells of the records the last query selected, as the split cut them
// into the table the query filled (SUG in two-table mode, else SUF): rows 0
// to the query's count - 1, and in each row only the fields its own record
// has, as the split counted them. The split leaves the cells past a record's
// last field as an earlier, longer record left them; those, and the rows past
// the query's records, read as empty, so no report is ever filled from another
// record's cells.
class RecordCells {
public:
    explicit RecordCells(const ProgramState &st);

    qsizetype rows() const { return m_rows; }
    QStringView cellView(qsizetype row, qsizetype column) const;
    QString cell(qsizetype row, qsizetype column) const { return cellView(row, column).toString(); }
    // The cell upper-cased, as the reports write many of them.
    QString upper(qsizetype row, qsizetype column) const;

private:
    const CellTable &m_table;
    qsizetype m_rows;
};

} // namespace tovaq
