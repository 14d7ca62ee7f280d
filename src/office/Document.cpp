/*
 * Opens a document through an OfficePackage of the Word kind and tracks which parts changed: the
 * main document, its relationships, the content types and the pictures added by part name.
 * pendingChanges turns these into replaced part contents for saveAs and printOut. A successful
 * saveAs clears them, so the saved file becomes the new starting point. The picture helpers choose
 * a free part name, add an image relationship with a free rId in the document's own vocabulary,
 * and make sure the content types know the jpeg extension.
 */
#include "office/Document.h"

#include "office/OfficeXml.h"
#include "office/Relationships.h"

namespace tovaq {

namespace {

const OfficeFileKind DocumentKind{QStringLiteral("文档"), QStringLiteral("Word 文档"), QStringLiteral(".doc"),
                                  QStringLiteral("docx"), "document"};

} // namespace

Document::Document() : m_package(DocumentKind) {}

Document::~Document() = default;

Document::Opened Document::open(const QString &path)
{
    // The constructor is private, so the document is made with new here and handed out only when
    // the package opened.
    std::unique_ptr<Document> document(new Document);
    if (const Failure failed = document->m_package.open(path))
        return {nullptr, failed};
    return {std::move(document), std::nullopt};
}

PackageChanges Document::pendingChanges() const
{
    PackageChanges changes;
    changes.replaced = m_added;
    // Each changed part is serialized afresh from its in-memory XML on every call, so printOut and
    // saveAs see the same content.
    if (m_documentChanged)
        changes.replaced[m_package.mainPart()] = xml::serialize(m_package.mainXml());
    if (m_relsChanged)
        changes.replaced[opc::relsPartName(m_package.mainPart())] =
            xml::serialize(m_package.mainRelationships());
    if (m_typesChanged)
        changes.replaced[opc::ContentTypesPart] = xml::serialize(m_package.contentTypes());
    return changes;
}

Failure Document::saveAs(const QString &path)
{
    if (const Failure failed = m_package.saveAs(path, pendingChanges()))
        return failed;
    // Cleared only after a successful save; a failed save keeps every change pending.
    m_added.clear();
    m_documentChanged = m_relsChanged = m_typesChanged = false;
    return std::nullopt;
}

Failure Document::printOut() { return m_package.printOut(pendingChanges()); }

bool Document::strict() const
{
    const pugi::xml_node root = xml::root(m_package.mainXml());
    const std::string prefix = xml::prefixOf(root);
    // A root prefixed "w:" gives the declaration "xmlns:w"; an unprefixed root gives "xmlns".
    const std::string declaration =
        prefix.empty() ? std::string("xmlns") : "xmlns:" + prefix.substr(0, prefix.size() - 1);
    return std::strncmp(root.attribute(declaration.c_str()).value(), "http://purl.oclc.org", 20) == 0;
}

QString Document::freePartName(const QString &folder, const QString &stem, const QString &extension) const
{
    for (int n = 1;; ++n) {
        // Folder "word/media/", stem "image" and extension "jpeg" try word/media/image1.jpeg, then
        // image2.jpeg and so on, skipping names that are in the package or still pending.
        const QString name = QStringLiteral("%1%2%3.%4").arg(folder, stem).arg(n).arg(extension);
        if (!m_package.contains(name) && !m_added.count(name))
            return name;
    }
}

QString Document::addImageRelationship(const QString &mediaPart)
{
    pugi::xml_node rels = xml::root(m_package.mainRelationships());
    QString id;
    for (int n = 1; id.isEmpty(); ++n) {
        const QString candidate = QStringLiteral("rId%1").arg(n);
        if (!rels.find_child_by_attribute("Id", xml::utf8(candidate).constData()))
            id = candidate;
    }
    const char *type = strict() ? "http://purl.oclc.org/ooxml/officeDocument/relationships/image"
                                : "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
    const QString &main = m_package.mainPart();
    const QString folder = main.left(main.lastIndexOf(u'/') + 1);
    pugi::xml_node r = rels.append_child((xml::prefixOf(rels) + "Relationship").c_str());
    r.append_attribute("Id").set_value(xml::utf8(id).constData());
    r.append_attribute("Type").set_value(type);
    // The target is relative to the main part's folder: word/document.xml and
    // word/media/image1.jpeg give media/image1.jpeg.
    r.append_attribute("Target").set_value(xml::utf8(mediaPart.mid(folder.size())).constData());
    m_relsChanged = true;
    return id;
}

void Document::addJpegContentType()
{
    pugi::xml_node types = xml::root(m_package.contentTypes());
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
