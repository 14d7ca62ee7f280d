/*
 * Reads the workbook's styles part and records, for each cell format in cellXfs order, whether its
 * number format is Text, so a cell's s attribute can be looked up by index.
 */
#include "office/CellStyles.h"

#include "office/OfficePackage.h"
#include "office/OfficeXml.h"

#include <set>

namespace tovaq {

namespace {

// The built-in Text number format.
constexpr unsigned TextNumberFormat = 49;

} // namespace

bool CellStyles::load(OfficePackage &package, const QString &part)
{
    xml::PartDocument doc;
    if (!package.parsePart(doc, part))
        return false;
    const pugi::xml_node sheet = xml::root(doc);
    // Format 49 is Text even when the part declares no numFmts.
    std::set<unsigned> textFormats{TextNumberFormat};
    // A custom format joins the Text formats only when its format code is exactly "@".
    for (pugi::xml_node f = xml::child(xml::child(sheet, "numFmts"), "numFmt"); f; f = f.next_sibling())
        if (xml::is(f, "numFmt") && std::strcmp(f.attribute("formatCode").value(), "@") == 0)
            textFormats.insert(f.attribute("numFmtId").as_uint());
    m_textXf.clear();
    for (pugi::xml_node xf = xml::child(sheet, "cellXfs").first_child(); xf; xf = xf.next_sibling())
        if (xml::is(xf, "xf"))
            m_textXf.push_back(textFormats.count(xf.attribute("numFmtId").as_uint()) > 0);
    return true;
}

bool CellStyles::isText(int xf) const
{
    // A negative or out-of-range index, or no load at all, is not Text.
    return xf >= 0 && xf < static_cast<int>(m_textXf.size()) && m_textXf[static_cast<size_t>(xf)];
}

} // namespace tovaq
