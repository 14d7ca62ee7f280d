#include "office/Workbook.h"

#include "office/LegacyFormat.h"
#include "office/OfficeFile.h"
#include "office/OfficeXml.h"
#include "office/Printing.h"
#include "office/Relationships.h"
#include "platform/Paths.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <new>
#include <set>

namespace tovaq {

namespace {

const QString ContentTypesPart = QStringLiteral("[Content_Types].xml");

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

} // namespace

Workbook::Workbook(QString path) : m_path(std::move(path)) {}

Workbook::~Workbook() = default;

Workbook::Opened Workbook::open(const QString &path)
{
    OfficeFileBytes read =
        readOfficeFile(path, {QStringLiteral("工作簿"), QStringLiteral(".xls"), QStringLiteral("xlsx")});
    if (read.error)
        return {nullptr, read.error};
    const auto fail = [&read](const QString &reason) {
        return Opened{nullptr, QStringLiteral("无法打开工作簿 %1：%2").arg(read.file, reason)};
    };
    try {
        std::unique_ptr<Workbook> book(new Workbook(read.file));
        book->m_legacy = read.legacy;
        book->m_legacyBytes = std::move(read.legacyBytes);
        if (const std::optional<QString> reason = book->load(std::move(read.bytes)))
            return fail(book->m_package.refusal().isEmpty() ? *reason : book->m_package.refusal());
        return {std::move(book), std::nullopt};
    } catch (const std::bad_alloc &) {
        return fail(QStringLiteral("内存不足。"));
    }
}

bool Workbook::parsePart(pugi::xml_document &doc, const QString &part) const
{
    const std::optional<QByteArray> bytes = m_package.read(part);
    return bytes && xml::parse(doc, *bytes);
}

std::optional<QString> Workbook::load(QByteArray bytes)
{
    const auto corrupt = [](const QString &detail) {
        return QStringLiteral("文件已损坏，或者不是 Excel 工作簿（%1）。").arg(detail);
    };
    if (const std::optional<QString> reason = m_package.load(std::move(bytes)))
        return corrupt(*reason);
    pugi::xml_document packageRels;
    if (!parsePart(packageRels, opc::relsPartName(QString())))
        return corrupt(QStringLiteral("缺少包关系"));
    for (const opc::Relationship &r : opc::relationships(packageRels, QString()))
        if (opc::isKind(r.type, "officeDocument"))
            m_workbookPart = r.part;
    if (m_workbookPart.isEmpty() || !parsePart(m_workbookXml, m_workbookPart) ||
        !xml::is(xml::root(m_workbookXml), "workbook"))
        return corrupt(QStringLiteral("缺少工作簿部件"));
    if (!parsePart(m_contentTypes, ContentTypesPart) ||
        !parsePart(m_workbookRels, opc::relsPartName(m_workbookPart)))
        return corrupt(QStringLiteral("缺少内容类型或工作簿关系"));
    return loadWorkbookPart();
}

std::optional<QString> Workbook::loadWorkbookPart()
{
    std::map<QString, QString> sheetParts; // relationship id -> worksheet part; "" for other sheet kinds
    for (const opc::Relationship &r : opc::relationships(m_workbookRels, m_workbookPart)) {
        if (opc::isKind(r.type, "worksheet")) {
            sheetParts[r.id] = r.part;
        } else if (opc::isKind(r.type, "chartsheet") || opc::isKind(r.type, "dialogsheet")) {
            sheetParts[r.id] = QString();
        } else if (opc::isKind(r.type, "sharedStrings")) {
            const std::optional<QByteArray> part = m_package.read(r.part);
            if (!part || !m_strings.load(*part))
                return QStringLiteral("共享字符串无法读取。");
        } else if (opc::isKind(r.type, "styles")) {
            const std::optional<QByteArray> part = m_package.read(r.part);
            if (!part || !m_styles.load(*part))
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
    for (pugi::xml_node s = xml::child(xml::root(m_workbookXml), "sheets").first_child(); s;
         s = s.next_sibling()) {
        if (!xml::is(s, "sheet"))
            continue;
        const QString name = xml::text(s.attribute("name"));
        const auto part = sheetParts.find(relationshipId(s));
        if (part != sheetParts.end() && part->second.isEmpty())
            continue; // a chart sheet: no cells
        auto sheet = std::make_unique<Worksheet>(name, part == sheetParts.end() ? QString() : part->second,
                                                 m_strings, m_styles);
        const std::optional<QByteArray> bytes =
            part == sheetParts.end() ? std::nullopt : m_package.read(part->second);
        if (!bytes || !sheet->load(*bytes))
            return QStringLiteral("工作表“%1”无法读取。").arg(name);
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
Workbook::Changes Workbook::pendingChanges()
{
    Changes c;
    for (const auto &s : m_sheets)
        if (s->changed())
            c.replaced[s->part()] = s->bytes();
    if (c.empty())
        return c;
    requestFullCalculation(xml::root(m_workbookXml));
    c.replaced[m_workbookPart] = xml::serialize(m_workbookXml);
    if (!m_calcChainPart.isEmpty()) {
        for (const opc::Relationship &r : opc::relationships(m_workbookRels, m_workbookPart))
            if (r.part == m_calcChainPart)
                xml::root(m_workbookRels).remove_child(r.node);
        opc::removeOverride(m_contentTypes, m_calcChainPart);
        c.replaced[opc::relsPartName(m_workbookPart)] = xml::serialize(m_workbookRels);
        c.replaced[ContentTypesPart] = xml::serialize(m_contentTypes);
        c.removed << m_calcChainPart;
    }
    return c;
}

std::optional<QByteArray> Workbook::packageWith(const Changes &changes, QString *error) const
{
    if (changes.empty())
        return m_package.bytes();
    return m_package.rewritten(changes.replaced, changes.removed, error);
}

Failure Workbook::writeTo(const QString &target)
{
    const auto fail = [&target](const QString &reason) {
        return QStringLiteral("无法保存工作簿 %1：%2").arg(target, reason);
    };
    for (const auto &s : m_sheets)
        if (s->writeError())
            return fail(*s->writeError());
    QString error;
    const Changes changes = pendingChanges();
    const std::optional<QByteArray> package = packageWith(changes, &error);
    if (!package)
        return fail(error);
    QByteArray fileBytes = *package;
    if (m_legacy) {
        const std::optional<QByteArray> legacy =
            changes.empty()
                ? std::optional<QByteArray>(m_legacyBytes)
                : legacyFromOpenXml(*package, target, QStringLiteral("xlsx"), QStringLiteral("xls"), &error);
        if (!legacy)
            return fail(QStringLiteral("无法转换为旧格式（.xls）：%1").arg(error));
        fileBytes = *legacy;
    }
    if (writeBytes(target, fileBytes))
        return fail(QStringLiteral("文件无法写入。"));
    // What was written becomes the workbook's own package.
    if (!changes.empty()) {
        m_package.load(*package);
        for (const auto &s : m_sheets)
            s->markSaved();
        m_calcChainPart.clear();
    }
    m_legacyBytes = m_legacy ? fileBytes : QByteArray();
    m_path = target;
    return std::nullopt;
}

Failure Workbook::save()
{
    bool refused = false;
    for (const auto &s : m_sheets)
        refused = refused || s->writeError().has_value();
    if (!changed() && !refused)
        return std::nullopt;
    return writeTo(m_path);
}

Failure Workbook::saveAs(const QString &path)
{
    if (const Failure refused = pathRefusal(path))
        return QStringLiteral("无法保存工作簿：%1").arg(*refused);
    return writeTo(mapPath(path));
}

Failure Workbook::close(bool saveChanges) { return saveChanges ? save() : std::nullopt; }

// The package with its changes and with only the printed sheet shown.
std::optional<QByteArray> Workbook::printJob(int index, QString *error)
{
    Changes changes = pendingChanges();
    pugi::xml_document shown;
    shown.reset(m_workbookXml);
    showOnly(xml::root(shown), worksheet(index)->name());
    changes.replaced[m_workbookPart] = xml::serialize(shown);
    return packageWith(changes, error);
}

Failure Workbook::printOut(int index)
{
    const QString jobName = QFileInfo(m_path).fileName();
    if (!worksheet(index))
        return QStringLiteral("无法打印 %1：没有第 %2 张工作表。").arg(jobName).arg(index);
    if (!changed() && sheetElementCount(xml::root(m_workbookXml)) == 1)
        return printFile(m_path, jobName);
    QString error;
    const std::optional<QByteArray> job = printJob(index, &error);
    QTemporaryDir folder;
    const QString jobFile = folder.filePath(QFileInfo(m_path).completeBaseName() + QStringLiteral(".xlsx"));
    if (!job || !folder.isValid() || writeBytes(jobFile, *job))
        return QStringLiteral("无法打印 %1：%2")
            .arg(jobName, error.isEmpty() ? QStringLiteral("无法准备打印文件。") : error);
    return printFile(jobFile, QFileInfo(jobFile).fileName());
}

} // namespace tovaq
