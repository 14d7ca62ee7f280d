#pragma once

#include <QString>

#include <algorithm>
#include <vector>

namespace tovaq {

// A table of text cells addressed (row, column) from 0, with designed bounds
// (300001 rows by 181 columns). Only written cells are stored: rows grow on
// demand and a row's cells grow to its last written column; an unwritten cell
// reads as empty.
class CellTable {
public:
    CellTable(qsizetype rows, qsizetype columns) : m_rowBound(rows), m_columnBound(columns) {}

    qsizetype rowBound() const { return m_rowBound; }
    qsizetype columnBound() const { return m_columnBound; }
    qsizetype usedRows() const { return static_cast<qsizetype>(m_rows.size()); }

    const QString &cell(qsizetype r, qsizetype c) const
    {
        static const QString empty;
        if (r < 0 || r >= usedRows() || c < 0)
            return empty;
        const auto &row = m_rows[static_cast<size_t>(r)];
        return c < static_cast<qsizetype>(row.size()) ? row[static_cast<size_t>(c)] : empty;
    }
    const QString &operator()(qsizetype r, qsizetype c) const { return cell(r, c); }

    // Writes a cell inside the bounds; outside them the write is a caller's fault and ignored.
    void setCell(qsizetype r, qsizetype c, const QString &v)
    {
        if (r < 0 || r >= m_rowBound || c < 0 || c >= m_columnBound)
            return;
        if (r >= usedRows()) {
            if (v.isEmpty())
                return;
            m_rows.resize(static_cast<size_t>(r) + 1);
        }
        auto &row = m_rows[static_cast<size_t>(r)];
        if (c >= static_cast<qsizetype>(row.size())) {
            if (v.isEmpty())
                return;
            row.resize(static_cast<size_t>(c) + 1);
        }
        row[static_cast<size_t>(c)] = v;
    }
    // A row's cells as stored (may be shorter than the column bound).
    std::vector<QString> &row(qsizetype r)
    {
        if (r >= usedRows())
            m_rows.resize(static_cast<size_t>(r) + 1);
        return m_rows[static_cast<size_t>(r)];
    }
    void swapRows(qsizetype a, qsizetype b)
    {
        if (a == b)
            return;
        const qsizetype top = std::max(a, b);
        if (top >= usedRows())
            m_rows.resize(static_cast<size_t>(top) + 1);
        std::swap(m_rows[static_cast<size_t>(a)], m_rows[static_cast<size_t>(b)]);
    }
    void clear() { m_rows.clear(); }
    std::vector<std::vector<QString>> &rows() { return m_rows; }

private:
    qsizetype m_rowBound;
    qsizetype m_columnBound;
    std::vector<std::vector<QString>> m_rows;
};

} // namespace tovaq
