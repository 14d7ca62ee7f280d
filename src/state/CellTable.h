#pragma once

#include <QString>
#include <QStringView>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace tovaq {

// A table of text cells addressed (row, column) from 0, with designed bounds
// (300001 rows by 181 columns). Only written cells are stored: rows grow on
// demand and a row's cells grow to its last written column; an unwritten cell
// reads as empty.
//
// A row keeps its cells as spans of one text. The split hands a row the record
// it was cut from, so the cells share the record's characters and cost eight
// bytes each; a cell written on its own is appended to the row's text.
class CellTable {
public:
    CellTable(qsizetype rows, qsizetype columns) : m_rowBound(rows), m_columnBound(columns) {}

    // Where one cell lies in its row's text: start position and length.
    struct Span {
        std::uint32_t start = 0;
        std::uint32_t length = 0;
    };

    qsizetype rowBound() const { return m_rowBound; }
    qsizetype columnBound() const { return m_columnBound; }
    qsizetype usedRows() const { return static_cast<qsizetype>(m_rows.size()); }
    // Columns stored for row r: every column at or past it reads as empty.
    qsizetype usedColumns(qsizetype r) const
    {
        return r >= 0 && r < usedRows() ? static_cast<qsizetype>(m_rows[static_cast<size_t>(r)].cells.size())
                                        : 0;
    }

    // The cell as a view; valid until the table is next changed.
    QStringView cellView(qsizetype r, qsizetype c) const
    {
        if (r < 0 || r >= usedRows() || c < 0)
            return {};
        const Row &row = m_rows[static_cast<size_t>(r)];
        if (c >= static_cast<qsizetype>(row.cells.size()))
            return {};
        const Span s = row.cells[static_cast<size_t>(c)];
        return QStringView(row.text).mid(s.start, s.length);
    }
    QString cell(qsizetype r, qsizetype c) const { return cellView(r, c).toString(); }
    QString operator()(qsizetype r, qsizetype c) const { return cell(r, c); }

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
        Row &row = m_rows[static_cast<size_t>(r)];
        if (c >= static_cast<qsizetype>(row.cells.size())) {
            if (v.isEmpty())
                return;
            row.cells.resize(static_cast<size_t>(c) + 1);
        }
        if (v.isEmpty()) {
            row.cells[static_cast<size_t>(c)] = Span{};
            return;
        }
        if (row.text.size() + v.size() > 2 * (liveLength(row) + v.size()) + 64)
            compact(row);
        row.cells[static_cast<size_t>(c)] =
            Span{static_cast<std::uint32_t>(row.text.size()), static_cast<std::uint32_t>(v.size())};
        row.text += v;
    }

    // Writes columns first .. first + spans.size() - 1 of row r from spans of
    // text (shared, not copied, when the row keeps nothing else); the row's
    // other cells stay as they were. Columns past the bound are left out.
    void setCells(qsizetype r, qsizetype first, const QString &text, const std::vector<Span> &spans)
    {
        if (r < 0 || r >= m_rowBound || first < 0 || first >= m_columnBound)
            return;
        const qsizetype count =
            std::min<qsizetype>(static_cast<qsizetype>(spans.size()), m_columnBound - first);
        if (r >= usedRows())
            m_rows.resize(static_cast<size_t>(r) + 1);
        Row &row = m_rows[static_cast<size_t>(r)];
        const qsizetype end = first + count;
        // Cells of the row outside the written range that still hold a text.
        std::vector<std::pair<qsizetype, QStringView>> kept;
        for (qsizetype c = 0; c < static_cast<qsizetype>(row.cells.size()); ++c)
            if ((c < first || c >= end) && row.cells[static_cast<size_t>(c)].length > 0)
                kept.emplace_back(c, QStringView(row.text).mid(row.cells[static_cast<size_t>(c)].start,
                                                               row.cells[static_cast<size_t>(c)].length));
        QString merged = text;
        std::vector<Span> cells(
            static_cast<size_t>(std::max<qsizetype>(end, static_cast<qsizetype>(row.cells.size()))));
        for (qsizetype i = 0; i < count; ++i)
            cells[static_cast<size_t>(first + i)] = spans[static_cast<size_t>(i)];
        for (const auto &[c, v] : kept) {
            cells[static_cast<size_t>(c)] =
                Span{static_cast<std::uint32_t>(merged.size()), static_cast<std::uint32_t>(v.size())};
            merged += v;
        }
        while (!cells.empty() && cells.back().length == 0 && static_cast<qsizetype>(cells.size()) > end)
            cells.pop_back();
        row.text = std::move(merged);
        row.cells = std::move(cells);
    }

    // The fields the split found in the record it cut row r from, kept with
    // the row: columns 1 to that count are the record's own, any later cell
    // is left from an earlier, longer record. 0 for a row never cut.
    qsizetype recordFields(qsizetype r) const
    {
        return r >= 0 && r < usedRows() ? m_rows[static_cast<size_t>(r)].fields : 0;
    }
    void setRecordFields(qsizetype r, qsizetype fields)
    {
        if (r >= 0 && r < usedRows())
            m_rows[static_cast<size_t>(r)].fields = static_cast<std::uint32_t>(fields);
    }

    // Every row's count 0: the records the cells were cut from are gone.
    void clearRecordFields()
    {
        for (Row &row : m_rows)
            row.fields = 0;
    }

    // Makes the table hold rows 0 to count - 1 (those within the bound), so
    // that writing them side by side never grows it.
    void holdRows(qsizetype count)
    {
        count = std::min(count, m_rowBound);
        if (count > usedRows())
            m_rows.resize(static_cast<size_t>(count));
    }

    void swapRows(qsizetype a, qsizetype b)
    {
        if (a == b || a < 0 || b < 0)
            return;
        const qsizetype top = std::max(a, b);
        if (top >= m_rowBound)
            return;
        if (top >= usedRows())
            m_rows.resize(static_cast<size_t>(top) + 1);
        std::swap(m_rows[static_cast<size_t>(a)], m_rows[static_cast<size_t>(b)]);
    }
    // Empties the cells of rows rowFrom..rowTo, columns columnFrom..columnTo
    // (inclusive); only stored cells cost anything.
    void clearCells(qsizetype rowFrom, qsizetype rowTo, qsizetype columnFrom, qsizetype columnTo)
    {
        rowTo = std::min(rowTo, usedRows() - 1);
        for (qsizetype r = std::max<qsizetype>(rowFrom, 0); r <= rowTo; ++r) {
            Row &row = m_rows[static_cast<size_t>(r)];
            const qsizetype last = std::min(columnTo, static_cast<qsizetype>(row.cells.size()) - 1);
            for (qsizetype c = std::max<qsizetype>(columnFrom, 0); c <= last; ++c)
                row.cells[static_cast<size_t>(c)] = Span{};
            if (liveLength(row) == 0)
                row = Row{};
        }
    }
    void clear() { m_rows.clear(); }

private:
    struct Row {
        QString text;
        std::vector<Span> cells;
        std::uint32_t fields = 0;
    };

    static qsizetype liveLength(const Row &row)
    {
        qsizetype n = 0;
        for (const Span &s : row.cells)
            n += s.length;
        return n;
    }
    // Drops the characters no cell refers to any more.
    static void compact(Row &row)
    {
        QString text;
        text.reserve(liveLength(row));
        for (Span &s : row.cells) {
            const QStringView v = QStringView(row.text).mid(s.start, s.length);
            s.start = static_cast<std::uint32_t>(text.size());
            text += v;
        }
        row.text = std::move(text);
    }

    qsizetype m_rowBound;
    qsizetype m_columnBound;
    std::vector<Row> m_rows;
};

} // namespace tovaq
