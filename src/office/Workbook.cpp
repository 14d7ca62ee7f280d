#include "office/Workbook.h"

#include "office/OfficeXml.h"
#include "office/Relationships.h"
#include "platform/Paths.h"

#include <QFileInfo>

#include <new>
#include <set>

namespace tovaq {

namespace {

// The relationship id of a <sheet> element (its "r:id" attribute).
QString relationshipId(const pugi::xml_node &sheet)
{
    for (const pugi::xml_attribute &a : sheet.attributes())
        if (std::strchr(a.name(), ':') && std::strcmp(xml::localName(a.name()), "id") == 0)
            return xml::text(a);
    return QString();
}

// Asks the spreadsheet to recalculate every formula when it opens the file,
// since written cells leave the cached results behind.
void requestFullCalculation(pugi::xml_node workbook)
{
    pugi::xml_node calcPr = xml::child(workbook, "calcPr");
    if (!calcPr) {
        // The elements that follow calcPr in a workbook part, in their order.
        static const char *const later[] = {"oleSize",        "customWorkbookViews", "pivotCaches",
                                            "smartTagPr",     "smartTagTypes",       "webPublishing",
                                            "fileRecoveryPr", "webPublishObjects",   "extLst"};
        pugi::xml_node before;
        for (pugi::xml_node c = workbook.first_child(); c && !before; c = c.next_sibling())
            for (const char *name : later)
                if (xml::is(c, name))
                    before = c;
        const std::string name = xml::prefixOf(workbook) + "calcPr";
        calcPr =
            before ? workbook.insert_child_before(name.c_str(), before) : workbook.append_child(name.c_str());
    }
    xml::setAttribute(calcPr, "fullCalcOnLoad", "1");
}

// Hides every sheet but the named one and makes it the active one, so a
// print of the package prints that sheet alone.
void showOnly(pugi::xml_node workbook, const QString &sheetName)
{
    int position = 0, shown = 0;
    for (pugi::xml_node s = xml::child(workbook, "sheets").first_child(); s; s = s.next_sibling()) {
        if (!xml::is(s, "sheet"))
            continue;
        if (xml::text(s.attribute("name")) == sheetName) {
            s.remove_attribute("state");
            shown = position;
        } else {
            xml::setAttribute(s, "state", "hidden");
        }
        ++position;
    }
    for (pugi::xml_node v = xml::child(workbook, "bookViews").first_child(); v; v = v.next_sibling()) {
        if (!xml::is(v, "workbookView"))
            continue;
        xml::setAttribute(v, "activeTab", QByteArray::number(shown).constData());
        v.remove_attribute("firstSheet");
    }
}

int sheetElementCount(const pugi::xml_node &workbook)
{
    int n = 0;
    for (pugi::xml_node s = xml::child(workbook, "sheets").first_child(); s; s = s.next_sibling())
        n += xml::is(s, "sheet") ? 1 : 0;
    return n;
}

const OfficeFileKind WorkbookKind{QStringLiteral("工作簿"), QStringLiteral("Excel 工作簿"), QStringLiteral(".xls"),
                                  QStringLiteral("xlsx"), "workbook"};

} // namespace

Workbook::Workbook() : m_package(WorkbookKind) {}

Workbook::~Workbook() = default;

Workbook::Opened Workbook::open(const QString &path)
{
    std::unique_ptr<Workbook> book(new Workbook);
    if (const Failure failed = book->m_package.open(path))
        return {nullptr, failed};
    try {
        if (const std::optional<QString> reason = book->loadWorkbookPart())
            return {nullptr, book->m_package.openFailure(*reason)};
    } catch (const std::bad_alloc &) {
        return {nullptr, book->m_package.openFailure(QStringLiteral("内存不足。"))};
    }
    return {std::move(book), std::nullopt};
}

std::optional<QString> Workbook::loadWorkbookPart()
{
    std::map<QString, QString> sheetParts; // relationship id -> worksheet part; "" for other sheet kinds
    for (const opc::Relationship &r : opc::relationships(m_package.mainRelationships(), m_package.mainPart())) {
        if (opc::isKind(r.type, "worksheet")) {
            sheetParts[r.id] = r.part;
        } else if (opc::isKind(r.type, "chartsheet") || opc::isKind(r.type, "dialogsheet")) {
            sheetParts[r.id] = QString();
        } else if (opc::isKind(r.type, "sharedStrings")) {
            if (!m_strings.load(m_package, r.part))
                return QStringLiteral("共享字符串无法读取。");
        } else if (opc::isKind(r.type, "styles")) {
            if (!m_styles.load(m_package, r.part))
                return QStringLiteral("单元格格式无法读取。");
        } else if (opc::isKind(r.type, "calcChain") && m_package.contains(r.part)) {
            m_calcChainPart = r.part;
        }
    }
    return loadSheets(sheetParts);
}

std::optional<QString> Workbook::loadSheets(const std::map<QString, QString> &sheetParts)
{
    std::set<QString> taken; // two sheets over one part would write into each other
    for (pugi::xml_node s = xml::child(xml::root(m_package.mainXml()), "sheets").first_child(); s;
         s = s.next_sibling()) {
        if (!xml::is(s, "sheet"))
            continue;
        const QString name = xml::text(s.attribute("name"));
        const auto part = sheetParts.find(relationshipId(s));
        if (part != sheetParts.end() && part->second.isEmpty())
            continue; // a chart sheet: no cells
        if (part == sheetParts.end())
            return QStringLiteral("工作表“%1”无法读取。").arg(name);
        auto sheet = std::make_unique<Worksheet>(name, part->second, m_strings, m_styles);
        if (const std::optional<QString> reason = sheet->load(m_package))
            return reason;
        if (!taken.insert(sheet->part()).second)
            return QStringLiteral("工作表“%1”与另一张工作表共用同一个部件。").arg(name);
        m_sheets.push_back(std::move(sheet));
    }
    if (m_sheets.empty())
        return QStringLiteral("工作簿中没有工作表。");
    return std::nullopt;
}

Worksheet *Workbook::worksheet(int index)
{
    return index >= 1 && index <= worksheetCount() ? m_sheets[static_cast<size_t>(index - 1)].get() : nullptr;
}

bool Workbook::changed() const
{
    for (const auto &s : m_sheets)
        if (s->changed())
            return true;
    return false;
}

// The parts a save rewrites: the written sheets, and the workbook part with
// full recalculation asked for. The calculation chain lists the formula
// cells in their last order and is dropped (with its references), since
// the spreadsheet rebuilds it.
PackageChanges Workbook::pendingChanges()
{
    PackageChanges c;
    for (const auto &s : m_sheets)
        if (s->changed())
            c.replaced[s->part()] = s->bytes();
    if (c.empty())
        return c;
    pugi::xml_document &rels = m_package.mainRelationships();
    requestFullCalculation(xml::root(m_package.mainXml()));
    c.replaced[m_package.mainPart()] = xml::serialize(m_package.mainXml());
    if (!m_calcChainPart.isEmpty()) {
        for (const opc::Relationship &r : opc::relationships(rels, m_package.mainPart()))
            if (r.part == m_calcChainPart)
                xml::remove(r.node);
        opc::removeOverride(m_package.contentTypes(), m_calcChainPart);
        c.replaced[opc::relsPartName(m_package.mainPart())] = xml::serialize(rels);
        c.replaced[opc::ContentTypesPart] = xml::serialize(m_package.contentTypes());
        c.removed << m_calcChainPart;
    }
    return c;
}

// A cell written past a sheet's edge refuses every save of the workbook.
Failure Workbook::writeError(const QString &target) const
{
    for (const auto &s : m_sheets)
        if (s->writeError())
            return QStringLiteral("无法保存工作簿 %1：%2").arg(target, *s->writeError());
    return std::nullopt;
}

void Workbook::markSaved()
{
    for (const auto &s : m_sheets)
        s->markSaved();
    m_calcChainPart.clear();
}

Failure Workbook::save()
{
    if (const Failure refused = writeError(path()))
        return refused;
    if (!changed())
        return std::nullopt;
    if (const Failure failed = m_package.save(pendingChanges()))
        return failed;
    markSaved();
    return std::nullopt;
}

Failure Workbook::saveAs(const QString &path)
{
    // A share path is refused by the package, naming the path as given.
    if (const Failure refused = pathRefusal(path) ? std::nullopt : writeError(mapPath(path)))
        return refused;
    const PackageChanges changes = pendingChanges();
    if (const Failure failed = m_package.saveAs(path, changes))
        return failed;
    // With nothing written, the calculation chain is still to be dropped by a later save.
    if (!changes.empty())
        markSaved();
    return std::nullopt;
}

Failure Workbook::close(bool saveChanges) { return saveChanges ? save() : std::nullopt; }

// A workbook of one sheet with no changes is printed as it is; otherwise the
// job holds the changes, with only the printed sheet shown.
Failure Workbook::printOut(int index)
{
    if (!worksheet(index))
        return QStringLiteral("无法打印 %1：没有第 %2 张工作表。").arg(QFileInfo(path()).fileName()).arg(index);
    if (!changed() && sheetElementCount(xml::root(m_package.mainXml())) == 1)
        return m_package.printOut({});
    PackageChanges changes = pendingChanges();
    pugi::xml_document shown;
    shown.reset(m_package.mainXml());
    showOnly(xml::root(shown), worksheet(index)->name());
    changes.replaced[m_package.mainPart()] = xml::serialize(shown);
    return m_package.printOut(changes);
}

} // namespace tovaq
