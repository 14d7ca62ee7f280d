/*
 * Opens an Office Open XML package from a file, keeps its main part, the main part's relationships
 * and the content types parsed, and writes or prints the package with changes. open() reads the
 * file, then load() parses the package relationships, the main part, the content types and the
 * main relationships in that order, each through parsePart(). parsePart() draws every parsed tree
 * from one shared budget and records the first refusal. writeTo() builds the package bytes and
 * converts them back to the legacy format when needed; only after the file is committed does it
 * adopt the written package as its own. printOut() prints the file itself when nothing changed, or
 * a staged Open XML copy when something did.
 */
#include "office/OfficePackage.h"

#include "office/LegacyFormat.h"
#include "office/Printing.h"
#include "office/Relationships.h"
#include "office/XmlBounds.h"
#include "platform/Paths.h"
#include "platform/writer/AtomicFile.h"
#include "platform/writer/OpenFile.h"
#include "platform/writer/StagedFile.h"

#include <QFileInfo>

#include <cerrno>
#include <new>

namespace tovaq {

namespace {

// The relationships part a main part without one starts from.
void emptyRelationships(pugi::xml_document &rels)
{
    // An empty Relationships root in the package relationships namespace, so a main part without a
    // relationships part reads as one with no relationships.
    rels.load_string(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"/>",
        pugi::parse_default | pugi::parse_declaration);
}

// Puts the print job `job` into the staging file and gives it a name for
// the print to take; why it could not, in parentheses, or nothing.
std::optional<QString> stageJob(StagedFile &staged, QByteArrayView job)
{
    // Each step that fails gives its own reason; errno is read right after writeAll() fails,
    // before any other call can change it.
    if (!staged.isOpen())
        return staged.creationReason();
    if (!writeAll(staged.handle(), job))
        return writeFailureReason(errno);
    // Naming comes only after the whole job is written, so the name is never given to a partly
    // written job.
    if (!staged.ensureNamed())
        return staged.creationReason();
    return std::nullopt;
}

} // namespace

Failure OfficePackage::open(const QString &path)
{
    // A failed read carries only its error, which already names the file, so the package's state
    // is left untouched on that path.
    OfficeFileBytes read = readOfficeFile(path, m_kind);
    if (read.error)
        return read.error;
    // Set before load() so that openFailure() can name the file in its message.
    m_path = read.file;
    m_legacy = read.legacy;
    m_legacyBytes = std::move(read.legacyBytes);
    // A package too large for memory is reported as an open failure instead of escaping as an
    // exception.
    try {
        if (const Failure reason = load(std::move(read.bytes)))
            return openFailure(*reason);
    } catch (const std::bad_alloc &) {
        return openFailure(QStringLiteral("内存不足。"));
    }
    return std::nullopt;
}

QString OfficePackage::refusal() const { return m_xmlRefusal.isEmpty() ? m_zip.refusal() : m_xmlRefusal; }

QString OfficePackage::openFailure(const QString &reason) const
{
    return QStringLiteral("无法打开%1 %2：%3")
        .arg(m_kind.noun, m_path, refusal().isEmpty() ? reason : refusal());
}

QString OfficePackage::corrupt(const QString &detail) const
{
    return QStringLiteral("文件已损坏，或者不是 %1（%2）。").arg(m_kind.application, detail);
}

Failure OfficePackage::load(QByteArray bytes)
{
    // The budget is reset on each load, so every part parsed from this package, including parts
    // parsed later through parsePart(), shares one allowance.
    m_treeBudget = xml::MaxTreeBytes;
    if (const std::optional<QString> reason = m_zip.load(std::move(bytes), {}, m_kind.noun))
        return corrupt(*reason);
    xml::PartDocument packageRels;
    if (!parsePart(packageRels, opc::relsPartName(QString())))
        return corrupt(QStringLiteral("缺少包关系"));
    // When several relationships are of the officeDocument kind, the last one in the list becomes
    // the main part.
    for (const opc::Relationship &r : opc::relationships(packageRels, QString()))
        if (opc::isKind(r.type, "officeDocument"))
            m_mainPart = r.part;
    // The root check goes by local name, so a prefixed root such as "x:workbook" passes for the
    // kind "workbook".
    if (m_mainPart.isEmpty() || !parsePart(m_mainXml, m_mainPart) ||
        !xml::is(xml::root(m_mainXml), m_kind.mainElement))
        return corrupt(QStringLiteral("缺少%1部件").arg(m_kind.noun));
    if (!parsePart(m_contentTypes, opc::ContentTypesPart))
        return corrupt(QStringLiteral("缺少内容类型"));
    const QString relsPart = opc::relsPartName(m_mainPart);
    // A main part without a relationships part gets an empty list, so mainRelationships() always
    // has a root to add to; only a relationships part that exists but cannot be parsed makes the
    // package corrupt.
    if (!m_zip.contains(relsPart))
        emptyRelationships(m_mainRels);
    else if (!parsePart(m_mainRels, relsPart))
        return corrupt(QStringLiteral("%1关系无法读取").arg(m_kind.noun));
    return std::nullopt;
}

bool OfficePackage::parsePart(xml::PartDocument &doc, const QString &part)
{
    // The census sees each chunk as the zip reads it, and its answer is passed back to the read.
    xml::Census census(m_treeBudget);
    std::optional<QByteArray> bytes =
        m_zip.read(part, [&census](QByteArrayView chunk) { return census.feed(chunk); });
    const QString refused = census.refusal(part);
    // Only the first refusal is kept, so openFailure() reports the cap that was hit first.
    if (!refused.isEmpty() && m_xmlRefusal.isEmpty())
        m_xmlRefusal = refused;
    if (!bytes || !refused.isEmpty())
        return false;
    // Only a part that passed the census draws on the budget, and its tree size is subtracted
    // before parsing, so later parts get only what remains.
    m_treeBudget -= census.treeBytes();
    return doc.parse(std::move(*bytes), census.encoding());
}

// The bytes of the file: the package, or its legacy form for a file kept in
// the legacy format.
std::optional<QByteArray> OfficePackage::fileBytes(const QByteArray &package, bool changed,
                                                   QString *error) const
{
    // An Open XML file is written as the package. An unchanged legacy file is written back from
    // its legacy bytes, with no conversion. Only a changed legacy file is converted, and
    // legacyName.mid(1) gives the extension without its dot (".xls" -> "xls").
    if (!m_legacy)
        return package;
    if (!changed)
        return m_legacyBytes;
    const std::optional<QByteArray> legacy =
        legacyFromOpenXml(package, m_kind.openXmlFormat, m_kind.legacyName.mid(1), error);
    if (!legacy)
        *error = QStringLiteral("无法转换为旧格式（%1）：%2").arg(m_kind.legacyName, *error);
    return legacy;
}

Failure OfficePackage::writeTo(const QString &target, const PackageChanges &changes)
{
    const auto fail = [this, &target](const QString &reason) {
        return QStringLiteral("无法保存%1 %2：%3").arg(m_kind.noun, target, reason);
    };
    QString error;
    const std::optional<QByteArray> package =
        changes.empty() ? std::optional<QByteArray>(m_zip.bytes())
                        : m_zip.rewritten(changes.replaced, changes.removed, &error);
    if (!package)
        return fail(error);
    const std::optional<QByteArray> bytes = fileBytes(*package, !changes.empty(), &error);
    if (!bytes)
        return fail(error);
    AtomicFile file(target);
    file.write(*bytes);
    if (file.commit())
        return fail(QStringLiteral("文件无法写入%1。").arg(file.failureReason()));
    // The zip is reloaded, and the legacy bytes and path updated, only after the commit, so a
    // failed save leaves the package as it was.
    if (!changes.empty())
        m_zip.load(*package, {}, m_kind.noun);
    // For a legacy file the written legacy bytes are kept, so a later save without changes writes
    // them back instead of converting again; for any other file they are cleared.
    m_legacyBytes = m_legacy ? *bytes : QByteArray();
    m_path = target;
    return std::nullopt;
}

Failure OfficePackage::save(const PackageChanges &changes) { return writeTo(m_path, changes); }

Failure OfficePackage::saveAs(const QString &path, const PackageChanges &changes)
{
    // The path is checked before it is mapped; this message names only the kind, not a file.
    if (const Failure refused = pathRefusal(path))
        return QStringLiteral("无法保存%1：%2").arg(m_kind.noun, *refused);
    return writeTo(mapPath(path), changes);
}

// A package with changes is printed from a staging file beside it, in its
// Office Open XML form, under the file's name.
Failure OfficePackage::printOut(const PackageChanges &changes)
{
    const QFileInfo file(m_path);
    // Without changes, the saved file itself is printed under its own name.
    if (changes.empty())
        return printFile(m_path, file.fileName());
    const auto fail = [&file](const QString &reason) {
        return QStringLiteral("无法打印 %1：%2").arg(file.fileName(), reason);
    };
    QString error;
    const std::optional<QByteArray> job = m_zip.rewritten(changes.replaced, changes.removed, &error);
    if (!job)
        return fail(error);
    // The staging file sits in the file's folder with the Open XML extension, because the job
    // holds the rewritten package rather than a legacy form.
    StagedFile staged(file.absolutePath(), m_kind.openXmlFormat);
    if (const std::optional<QString> why = stageJob(staged, *job))
        return fail(QStringLiteral("无法准备打印文件%1。").arg(*why));
    // A legacy file's job takes the Open XML extension to match its content: "a.xls" gives
    // "a.xlsx". completeBaseName keeps the inner dots, so "q1.v2.xls" gives "q1.v2.xlsx".
    const QString jobName =
        m_legacy ? file.completeBaseName() + u'.' + m_kind.openXmlFormat : file.fileName();
    return printFile(staged.path(), jobName);
}

} // namespace tovaq
