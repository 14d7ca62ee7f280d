#include "office/Document.h"

#include "office/LegacyFormat.h"
#include "office/OfficeFile.h"
#include "office/OfficeXml.h"
#include "office/Printing.h"
#include "office/Relationships.h"
#include "platform/Paths.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace tovaq {

namespace {

const QString ContentTypesPart = QStringLiteral("[Content_Types].xml");

bool parsePart(const ZipPackage &package, pugi::xml_document &doc, const QString &part)
{
    const std::optional<QByteArray> bytes = package.read(part);
    return bytes && xml::parse(doc, *bytes);
}

// The relationships part a document without one starts from.
void emptyRelationships(pugi::xml_document &rels)
{
    rels.load_string(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"/>",
        pugi::parse_default | pugi::parse_declaration);
}

} // namespace

Document::Document(QString path) : m_path(std::move(path)) {}

Document::~Document() = default;

Document::Opened Document::open(const QString &path)
{
    OfficeFileBytes read =
        readOfficeFile(path, {QStringLiteral("文档"), QStringLiteral(".doc"), QStringLiteral("docx")});
    if (read.error)
        return {nullptr, read.error};
    try {
        std::unique_ptr<Document> document(new Document(read.file));
        document->m_legacy = read.legacy;
        document->m_legacyBytes = std::move(read.legacyBytes);
        if (const std::optional<QString> reason = document->load(std::move(read.bytes)))
            return {nullptr, QStringLiteral("无法打开文档 %1：%2").arg(read.file, *reason)};
        return {std::move(document), std::nullopt};
    } catch (const std::bad_alloc &) {
        return {nullptr, QStringLiteral("无法打开文档 %1：内存不足。").arg(read.file)};
    }
}

std::optional<QString> Document::load(QByteArray bytes)
{
    const auto corrupt = [](const QString &detail) {
        return QStringLiteral("文件已损坏，或者不是 Word 文档（%1）。").arg(detail);
    };
    if (const std::optional<QString> reason = m_package.load(std::move(bytes)))
        return corrupt(*reason);
    pugi::xml_document packageRels;
    if (!parsePart(m_package, packageRels, opc::relsPartName(QString())))
        return corrupt(QStringLiteral("缺少包关系"));
    for (const opc::Relationship &r : opc::relationships(packageRels, QString()))
        if (opc::isKind(r.type, "officeDocument"))
            m_documentPart = r.part;
    if (m_documentPart.isEmpty() || !parsePart(m_package, m_documentXml, m_documentPart) ||
        !xml::is(xml::root(m_documentXml), "document"))
        return corrupt(QStringLiteral("缺少文档部件"));
    if (!parsePart(m_package, m_contentTypes, ContentTypesPart))
        return corrupt(QStringLiteral("缺少内容类型"));
    const QString relsPart = opc::relsPartName(m_documentPart);
    if (!m_package.contains(relsPart))
        emptyRelationships(m_documentRels);
    else if (!parsePart(m_package, m_documentRels, relsPart))
        return corrupt(QStringLiteral("文档关系无法读取"));
    return std::nullopt;
}

std::optional<QByteArray> Document::package(QString *error) const
{
    if (!changed())
        return m_package.bytes();
    std::map<QString, QByteArray> replaced = m_added;
    if (m_documentChanged)
        replaced[m_documentPart] = xml::serialize(m_documentXml);
    if (m_relsChanged)
        replaced[opc::relsPartName(m_documentPart)] = xml::serialize(m_documentRels);
    if (m_typesChanged)
        replaced[ContentTypesPart] = xml::serialize(m_contentTypes);
    return m_package.rewritten(replaced, {}, error);
}

Failure Document::writeTo(const QString &target)
{
    const auto fail = [&target](const QString &reason) {
        return QStringLiteral("无法保存文档 %1：%2").arg(target, reason);
    };
    QString error;
    const std::optional<QByteArray> bytes = package(&error);
    if (!bytes)
        return fail(error);
    QByteArray fileBytes = *bytes;
    if (m_legacy) {
        const std::optional<QByteArray> legacy =
            changed()
                ? legacyFromOpenXml(*bytes, target, QStringLiteral("docx"), QStringLiteral("doc"), &error)
                : std::optional<QByteArray>(m_legacyBytes);
        if (!legacy)
            return fail(QStringLiteral("无法转换为旧格式（.doc）：%1").arg(error));
        fileBytes = *legacy;
    }
    if (writeBytes(target, fileBytes))
        return fail(QStringLiteral("文件无法写入。"));
    // What was written becomes the document's own package.
    if (changed()) {
        m_package.load(*bytes);
        m_added.clear();
        m_documentChanged = m_relsChanged = m_typesChanged = false;
    }
    m_legacyBytes = m_legacy ? fileBytes : QByteArray();
    m_path = target;
    return std::nullopt;
}

Failure Document::saveAs(const QString &path) { return writeTo(mapPath(path)); }

Failure Document::printOut()
{
    const QString jobName = QFileInfo(m_path).fileName();
    if (!changed())
        return printFile(m_path, jobName);
    QString error;
    const std::optional<QByteArray> job = package(&error);
    QTemporaryDir folder;
    const QString jobFile = folder.filePath(QFileInfo(m_path).completeBaseName() + QStringLiteral(".docx"));
    if (!job || !folder.isValid() || writeBytes(jobFile, *job))
        return QStringLiteral("无法打印 %1：%2")
            .arg(jobName, error.isEmpty() ? QStringLiteral("无法准备打印文件。") : error);
    return printFile(jobFile, jobName);
}

bool Document::strict() const
{
    const pugi::xml_node root = xml::root(m_documentXml);
    const std::string prefix = xml::prefixOf(root);
    const std::string declaration =
        prefix.empty() ? std::string("xmlns") : "xmlns:" + prefix.substr(0, prefix.size() - 1);
    return std::strncmp(root.attribute(declaration.c_str()).value(), "http://purl.oclc.org", 20) == 0;
}

QString Document::freePartName(const QString &folder, const QString &stem, const QString &extension) const
{
    for (int n = 1;; ++n) {
        const QString name = QStringLiteral("%1%2%3.%4").arg(folder, stem).arg(n).arg(extension);
        if (!m_package.contains(name) && !m_added.count(name))
            return name;
    }
}

QString Document::addImageRelationship(const QString &mediaPart)
{
    pugi::xml_node rels = xml::root(m_documentRels);
    QString id;
    for (int n = 1; id.isEmpty(); ++n) {
        const QString candidate = QStringLiteral("rId%1").arg(n);
        if (!rels.find_child_by_attribute("Id", xml::utf8(candidate).constData()))
            id = candidate;
    }
    const char *type = strict() ? "http://purl.oclc.org/ooxml/officeDocument/relationships/image"
                                : "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
    const QString folder = m_documentPart.left(m_documentPart.lastIndexOf(u'/') + 1);
    pugi::xml_node r = rels.append_child((xml::prefixOf(rels) + "Relationship").c_str());
    r.append_attribute("Id").set_value(xml::utf8(id).constData());
    r.append_attribute("Type").set_value(type);
    r.append_attribute("Target").set_value(xml::utf8(mediaPart.mid(folder.size())).constData());
    m_relsChanged = true;
    return id;
}

void Document::addJpegContentType()
{
    pugi::xml_node types = xml::root(m_contentTypes);
    for (pugi::xml_node d = types.first_child(); d; d = d.next_sibling())
        if (xml::is(d, "Default") && QString::fromUtf8(d.attribute("Extension").value())
                                             .compare(QStringLiteral("jpeg"), Qt::CaseInsensitive) == 0)
            return;
    pugi::xml_node d = types.prepend_child((xml::prefixOf(types) + "Default").c_str());
    d.append_attribute("Extension").set_value("jpeg");
    d.append_attribute("ContentType").set_value("image/jpeg");
    m_typesChanged = true;
}

} // namespace tovaq
