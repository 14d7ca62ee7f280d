/*
 * Edits one worksheet part in place. load parses the part into m_doc, and indexRows and indexCells
 * build m_rows, a map from row number to its row node and its column-to-cell map, which every
 * later read and write goes through. Reads resolve a cell's t attribute against the shared strings
 * and styles given at construction. Writes find or create nodes in sorted position, drop the old
 * content (handing on a shared formula first) and set m_changed, while an out-of-range write
 * records m_writeError once instead. bytes refreshes the dimension element and serializes the
 * document.
 */
#include "office/Worksheet.h"

#include "office/CellRef.h"
#include "office/CellStyles.h"
#include "office/FormulaShift.h"
#include "office/OfficePackage.h"
#include "office/OfficeXml.h"
#include "office/SharedStrings.h"
#include "platform/Numbers.h"

#include <QLocale>

#include <cmath>

namespace tovaq {

namespace {

// Drops what a cell holds (value, formula, inline text and their metadata)
// and keeps its reference and format.
void clearContent(pugi::xml_node cell)
{
    // Without t a cell reads back as a number, which setNumber relies on since it adds no type of
    // its own.
    cell.remove_attribute("t");
    cell.remove_attribute("cm");
    cell.remove_attribute("vm");
    // The next sibling is taken before removal, so the loop still advances after the current child
    // is gone.
    for (pugi::xml_node c = cell.first_child(); c;) {
        const pugi::xml_node next = c.next_sibling();
        // Other children, such as an extension list, stay; appendValueChild then puts new values
        // ahead of it.
        if (xml::is(c, "f") || xml::is(c, "v") || xml::is(c, "is"))
            xml::remove(c);
        c = next;
    }
}

// The shortest text that reads back as the same double.
QString numberXml(double v) { return QString::number(v == 0 ? 0.0 : v, 'g', QLocale::FloatingPointShortest); }

QString valueText(const pugi::xml_node &cell)
{
    return QString::fromUtf8(xml::child(cell, "v").text().get());
}

} // namespace

// Only references to the strings and styles are kept, so both must outlive the sheet; in Workbook
// they are declared before m_sheets and so are destroyed after it.
Worksheet::Worksheet(QString name, QString part, const SharedStrings &strings, const CellStyles &styles)
    : m_name(std::move(name)), m_part(std::move(part)), m_strings(strings), m_styles(styles)
{
}

std::optional<QString> Worksheet::load(OfficePackage &package)
{
    // Built up front so that each early failure gives the same message naming the sheet.
    const QString unreadable = QStringLiteral("工作表“%1”无法读取。").arg(m_name);
    if (!package.parsePart(m_doc, m_part))
        return unreadable;
    const pugi::xml_node sheet = xml::root(m_doc);
    m_sheetData = xml::child(sheet, "sheetData");
    // m_sheetData is kept because every row inserted later goes under it.
    if (!xml::is(sheet, "worksheet") || !m_sheetData)
        return unreadable;
    // New rows and cells reuse this prefix so they stay in the same namespace as the existing
    // elements.
    m_prefix = xml::prefixOf(m_sheetData);
    // Only col ranges carrying a style are kept, for inheritedStyle to give to cells not yet made:
    // min 2, max 4, style 7 gives style 7 to new cells in columns B to D.
    for (pugi::xml_node col = xml::child(xml::child(sheet, "cols"), "col"); col; col = col.next_sibling())
        if (xml::is(col, "col") && col.attribute("style"))
            m_columnStyles.push_back({col.attribute("min").as_int(), col.attribute("max").as_int(),
                                      col.attribute("style").as_int()});
    return indexRows(m_sheetData);
}

// Indexes rows and cells by number. A row or cell without its reference
// follows the one before it; the reference is written in, so cells added
// later never shift it.
std::optional<QString> Worksheet::indexRows(pugi::xml_node sheetData)
{
    int previousRow = 0;
    for (pugi::xml_node row = sheetData.first_child(); row; row = row.next_sibling()) {
        if (!xml::is(row, "row"))
            continue;
        const pugi::xml_attribute number = row.attribute("r");
        // Example: a row r=3, then one without r, then r=5: the unnumbered row becomes 4, and r=4
        // is written into it.
        const int r = number ? number.as_int() : previousRow + 1;
        // A non-numeric r reads as 0 through as_int and is refused here.
        if (r < 1 || r > MaxRow)
            return QStringLiteral("工作表“%1”的行号“%2”无效。")
                .arg(m_name, number ? xml::text(number) : QString::number(r));
        // Rows must strictly increase, which refuses both duplicates and misordering and keeps
        // m_rows in document order, as rowSlot needs when it inserts.
        if (r <= previousRow)
            return QStringLiteral("工作表“%1”的第 %2 行重复或排错了顺序。").arg(m_name).arg(r);
        if (!number)
            row.append_attribute("r").set_value(r);
        previousRow = r;
        Row &slot = m_rows[r];
        slot.node = row;
        if (const std::optional<QString> reason = indexCells(row, r, slot))
            return reason;
    }
    return std::nullopt;
}

std::optional<QString> Worksheet::indexCells(pugi::xml_node row, int r, Row &slot)
{
    int previousColumn = 0;
    for (pugi::xml_node c = row.first_child(); c; c = c.next_sibling()) {
        if (!xml::is(c, "c"))
            continue;
        const pugi::xml_attribute ref = c.attribute("r");
        // A cell without r takes the column after the previous cell and the row being indexed.
        const CellPosition p = ref ? parseCellRef(ref.value()) : CellPosition{r, previousColumn + 1};
        const QString named = ref ? xml::text(ref) : cellRef(r, p.column);
        // A row above MaxRow is not tested here, because the next check already requires it to
        // equal r, which passed the MaxRow test.
        if (p.row < 1 || p.column < 1 || p.column > MaxColumn)
            return QStringLiteral("工作表“%1”的单元格引用“%2”无效。").arg(m_name, named);
        if (p.row != r)
            return QStringLiteral("工作表“%1”的单元格“%2”不在它所在的第 %3 行。").arg(m_name, named).arg(r);
        // Columns must strictly increase within a row, for the same ordering that cellNode relies
        // on.
        if (p.column <= previousColumn)
            return QStringLiteral("工作表“%1”的单元格“%2”重复或排错了顺序。")
                .arg(m_name, cellRef(r, p.column));
        if (!ref)
            c.append_attribute("r").set_value(cellRef(r, p.column).toUtf8().constData());
        previousColumn = p.column;
        slot.cells[p.column] = c;
    }
    return std::nullopt;
}

// The pointer points into m_rows and stays valid until that cell is erased by clear.
const pugi::xml_node *Worksheet::find(int row, int column) const
{
    const auto r = m_rows.find(row);
    if (r == m_rows.end())
        return nullptr;
    const auto c = r->second.cells.find(column);
    return c == r->second.cells.end() ? nullptr : &c->second;
}

CellValue Worksheet::cell(int row, int column) const
{
    const pugi::xml_node *found = find(row, column);
    if (!found)
        return {};
    const pugi::xml_node c = *found;
    // A missing t gives an empty string and falls through to the number parse at the end.
    const std::string type = c.attribute("t").value();
    if (type == "inlineStr")
        return CellValue::fromText(stringItemText(xml::child(c, "is")));
    if (!xml::child(c, "v"))
        return {};
    const QString v = valueText(c);
    // The value is an index into the shared string table; a non-numeric value gives 0 from
    // toLongLong and so reads item 0.
    if (type == "s")
        return CellValue::fromText(m_strings.at(v.toLongLong()));
    if (type == "str" || type == "d")
        return CellValue::fromText(xml::decodeEscapes(v));
    // Only 1 or true, after trimming, reads as true; any other value is false.
    if (type == "b")
        return CellValue::fromBoolean(v.trimmed() == u"1" || v.trimmed() == u"true");
    if (type == "e")
        return CellValue::fromError(v);
    // Every other type, including none, is parsed as a number; a value that does not parse gives
    // an empty cell.
    bool ok = false;
    const double number = v.trimmed().toDouble(&ok);
    return ok ? CellValue::fromNumber(number) : CellValue();
}

bool Worksheet::inRange(int row, int column)
{
    if (row >= 1 && row <= MaxRow && column >= 1 && column <= MaxColumn)
        return true;
    // Only the first bad write is recorded; later ones are still skipped, and Workbook::writeError
    // uses this message to refuse every save.
    if (!m_writeError)
        m_writeError =
            QStringLiteral("工作表“%1”没有第 %2 行第 %3 列的单元格").arg(m_name).arg(row).arg(column);
    return false;
}

Worksheet::Row &Worksheet::rowSlot(int row)
{
    const auto found = m_rows.find(row);
    if (found != m_rows.end())
        return found->second;
    // upper_bound finds the first existing row after the new one, whose node the new row goes
    // before: with rows 2 and 5 present, row 3 goes before row 5, while row 9 is appended.
    const auto next = m_rows.upper_bound(row);
    const std::string name = m_prefix + "row";
    pugi::xml_node node = next == m_rows.end()
                              ? m_sheetData.append_child(name.c_str())
                              : m_sheetData.insert_child_before(name.c_str(), next->second.node);
    node.append_attribute("r").set_value(row);
    Row &slot = m_rows[row];
    slot.node = node;
    return slot;
}

int Worksheet::inheritedStyle(int column, const pugi::xml_node &rowNode) const
{
    // A row with customFormat set gives its own s, or 0 without one, ahead of any column style;
    // otherwise the first column range holding the column wins, and 0 means the default format.
    if (rowNode && rowNode.attribute("customFormat").as_bool())
        return rowNode.attribute("s").as_int();
    for (const ColumnStyle &c : m_columnStyles)
        if (column >= c.min && column <= c.max)
            return c.style;
    return 0;
}

// The cell element, made (with the format a new cell takes from its row or
// column, as the spreadsheet does) when the cell does not exist yet.
pugi::xml_node Worksheet::cellNode(int row, int column)
{
    Row &slot = rowSlot(row);
    const auto found = slot.cells.find(column);
    if (found != slot.cells.end())
        return found->second;
    // The same ordered insertion as rowSlot, by column within the row.
    const auto next = slot.cells.upper_bound(column);
    const std::string name = m_prefix + "c";
    pugi::xml_node c = next == slot.cells.end() ? slot.node.append_child(name.c_str())
                                                : slot.node.insert_child_before(name.c_str(), next->second);
    c.append_attribute("r").set_value(cellRef(row, column).toUtf8().constData());
    // Style 0 is the default, so no s attribute is written for it.
    if (const int style = inheritedStyle(column, slot.node))
        c.append_attribute("s").set_value(style);
    // The row's column span is only a hint, and the new cell may lie outside it.
    slot.node.remove_attribute("spans");
    slot.cells[column] = c;
    return c;
}

bool Worksheet::isTextFormatted(int row, int column) const
{
    // An existing cell's own s decides, even when it has none and so gives 0; only a cell not yet
    // made takes its row or column format, matching what cellNode would give it.
    if (const pugi::xml_node *c = find(row, column))
        return m_styles.isText(c->attribute("s").as_int());
    const auto r = m_rows.find(row);
    return m_styles.isText(inheritedStyle(column, r == m_rows.end() ? pugi::xml_node() : r->second.node));
}

// A new value child, placed before the cell's extension list when it has one.
pugi::xml_node Worksheet::appendValueChild(pugi::xml_node cell, const char *local)
{
    const std::string name = m_prefix + local;
    const pugi::xml_node ext = xml::child(cell, "extLst");
    return ext ? cell.insert_child_before(name.c_str(), ext) : cell.append_child(name.c_str());
}

// A cell holding the definition of a shared formula hands it on first: every
// other cell of the group gets the formula written out in full.
void Worksheet::releaseSharedFormula(const pugi::xml_node &cell)
{
    const pugi::xml_node f = xml::child(cell, "f");
    // Only the defining cell carries both t=shared and a ref range with the formula text; the
    // other members hold just the group's si, so clearing the definition alone would leave them
    // with no formula.
    if (std::strcmp(f.attribute("t").value(), "shared") != 0 || !f.attribute("ref"))
        return;
    const std::string group = f.attribute("si").value();
    const QString formula = QString::fromUtf8(f.text().get());
    const CellPosition origin = parseCellRef(cell.attribute("r").value());
    // A ref with no colon, such as B2, gives the same corner twice.
    const QList<QByteArray> corners = QByteArray(f.attribute("ref").value()).split(':');
    const CellPosition first = parseCellRef(corners.front().constData());
    const CellPosition last = parseCellRef(corners.back().constData());
    // lower_bound limits the walk to rows and cells that exist inside the range.
    for (auto row = m_rows.lower_bound(first.row); row != m_rows.end() && row->first <= last.row; ++row) {
        const auto &cells = row->second.cells;
        for (auto c = cells.lower_bound(first.column); c != cells.end() && c->first <= last.column; ++c) {
            pugi::xml_node member = xml::child(c->second, "f");
            // The defining cell itself and cells of another group or with no shared formula are
            // skipped.
            if (c->second == cell || std::strcmp(member.attribute("t").value(), "shared") != 0 ||
                group != member.attribute("si").value())
                continue;
            // Each member is shifted by its offset from the defining cell: with the definition in
            // B2, member B5 is shifted by 3 rows and 0 columns.
            const QString own = shiftFormula(formula, row->first - origin.row, c->first - origin.column);
            // Removing t and si makes the member an ordinary formula of its own.
            member.remove_attribute("t");
            member.remove_attribute("si");
            member.text().set(own.toUtf8().constData());
        }
    }
}

void Worksheet::dropContent(pugi::xml_node cell)
{
    // The formula must be handed on before clearContent removes the f element that holds it.
    releaseSharedFormula(cell);
    clearContent(cell);
}

void Worksheet::setText(int row, int column, const QString &text)
{
    if (text.isEmpty()) {
        clear(row, column);
        return;
    }
    // The text-format check comes first, so a cell formatted as text keeps even a text such as 12
    // as text.
    if (!isTextFormatted(row, column))
        if (const std::optional<double> number = numberKeepingText(text)) {
            setNumber(row, column, *number);
            return;
        }
    setInlineText(row, column, text);
}

void Worksheet::setInlineText(int row, int column, const QString &text)
{
    if (!inRange(row, column))
        return;
    pugi::xml_node c = cellNode(row, column);
    dropContent(c);
    c.append_attribute("t").set_value("inlineStr");
    pugi::xml_node t = appendValueChild(c, "is").append_child((m_prefix + "t").c_str());
    // Leading or trailing blanks need xml:space set to preserve, or an XML reader may drop them.
    if (text.trimmed() != text)
        t.append_attribute("xml:space").set_value("preserve");
    t.text().set(xml::encodeEscapes(text).toUtf8().constData());
    m_changed = true;
}

void Worksheet::setNumber(int row, int column, double value)
{
    // NaN and the infinities cannot be stored as a number; they record a write error, once, that
    // blocks every save, and the cell keeps its old content.
    if (!std::isfinite(value)) {
        if (!m_writeError)
            m_writeError =
                QStringLiteral("工作表“%1”第 %2 行第 %3 列：数值超出范围").arg(m_name).arg(row).arg(column);
        return;
    }
    // A null type writes no t attribute, which marks the value as a number.
    setTypedValue(row, column, nullptr, numberXml(value));
}

void Worksheet::setTypedValue(int row, int column, const char *type, const QString &v)
{
    if (!inRange(row, column))
        return;
    pugi::xml_node c = cellNode(row, column);
    dropContent(c);
    if (type)
        c.append_attribute("t").set_value(type);
    appendValueChild(c, "v").text().set(v.toUtf8().constData());
    m_changed = true;
}

void Worksheet::setValue(int row, int column, const CellValue &value)
{
    switch (value.kind) {
    case CellValue::Empty: clear(row, column); break;
    case CellValue::Number: setNumber(row, column, value.number); break;
    case CellValue::Boolean:
        // A Boolean is stored as 1 for any nonzero number and 0 otherwise.
        setTypedValue(row, column, "b", value.number != 0 ? QStringLiteral("1") : QStringLiteral("0"));
        break;
    case CellValue::Error: setTypedValue(row, column, "e", value.text); break;
    case CellValue::Text:
        // An empty text clears the cell rather than writing an empty inline string, as setText
        // does.
        if (value.text.isEmpty())
            clear(row, column);
        else
            setInlineText(row, column, value.text);
        break;
    }
}

void Worksheet::clear(int row, int column)
{
    if (!inRange(row, column))
        return;
    const auto r = m_rows.find(row);
    // Clearing a cell that does not exist changes nothing and leaves m_changed as it was.
    if (r == m_rows.end() || !r->second.cells.count(column))
        return;
    pugi::xml_node c = r->second.cells[column];
    dropContent(c);
    // A cell with no format of its own is left out altogether, unless its
    // row or column has a format that an absent cell would show instead.
    if (!c.attribute("s") && !c.first_child() && inheritedStyle(column, r->second.node) == 0) {
        xml::remove(c);
        r->second.cells.erase(column);
    }
    // m_changed is set even when the existing cell held nothing already.
    m_changed = true;
}

// Widens the recorded used range to the cells the sheet now holds.
void Worksheet::updateDimension()
{
    // A sheet without a dimension element is left without one.
    pugi::xml_node dimension = xml::child(xml::root(m_doc), "dimension");
    if (!dimension)
        return;
    int top = 0, bottom = 0, leftmost = 0, rightmost = 0;
    // Top and bottom are the first and last rows still holding cells, left and right the smallest
    // first column and largest last column among them: cells at B3 and D7 give B3:D7, a lone C4
    // gives C4, and a sheet with no cells gives A1.
    for (const auto &[r, slot] : m_rows) {
        if (slot.cells.empty())
            continue;
        top = top ? top : r;
        bottom = r;
        leftmost = leftmost ? std::min(leftmost, slot.cells.begin()->first) : slot.cells.begin()->first;
        rightmost = std::max(rightmost, slot.cells.rbegin()->first);
    }
    QString ref = QStringLiteral("A1");
    if (top)
        ref = cellRef(top, leftmost) +
              (top == bottom && leftmost == rightmost ? QString() : u':' + cellRef(bottom, rightmost));
    xml::setAttribute(dimension, "ref", ref.toUtf8().constData());
}

QByteArray Worksheet::bytes()
{
    // The dimension is refreshed only here, just before serializing, when Workbook::pendingChanges
    // takes a changed sheet's bytes.
    updateDimension();
    return xml::serialize(m_doc);
}

} // namespace tovaq
