#pragma once

#include "office/OfficeFile.h"
#include "office/OfficeXml.h"
#include "office/ZipPackage.h"
#include "platform/TextFiles.h"

#include <QString>
#include <QStringList>

#include <map>

namespace tovaq {

// What a save or a print writes differently from the package as it was read:
// the parts replaced (or added) and the parts left out.
struct PackageChanges {
    std::map<QString, QByteArray> replaced;
    QStringList removed;
    bool empty() const { return replaced.empty() && removed.isEmpty(); }
};

// The package under a workbook or a document: the file read within its caps,
// its main part with the main part's relationships and the content types,
// any other part parsed within the XML bounds, and the package saved or
// printed with changes. Workbooks and documents share it, so both refuse,
// save and print alike and say so in the same words.
class OfficePackage {
public:
    explicit OfficePackage(OfficeFileKind kind) : m_kind(std::move(kind)) {}
    OfficePackage(const OfficePackage &) = delete;
    OfficePackage &operator=(const OfficePackage &) = delete;

    // Reads the file at `path` (mapped like every path): its package, the
    // main part (whose root must be the kind's main element), the content
    // types and the main part's relationships (an empty list when it has
    // none). The failure names the file.
    Failure open(const QString &path);
    // The failure of an open for a reason found after open(), naming the
    // file; a part refused by a cap gives the refusal instead.
    QString openFailure(const QString &reason) const;
    // "文件已损坏，或者不是 Excel 工作簿（<detail>）。"
    QString corrupt(const QString &detail) const;

    // The file the package saves to: where it was opened, or its last save.
    const QString &path() const { return m_path; }
    const QString &mainPart() const { return m_mainPart; }
    xml::PartDocument &mainXml() { return m_mainXml; }
    const xml::PartDocument &mainXml() const { return m_mainXml; }
    xml::PartDocument &mainRelationships() { return m_mainRels; }
    const xml::PartDocument &mainRelationships() const { return m_mainRels; }
    xml::PartDocument &contentTypes() { return m_contentTypes; }
    const xml::PartDocument &contentTypes() const { return m_contentTypes; }
    bool contains(const QString &part) const { return m_zip.contains(part); }

    // Reads and parses a part within the caps of the package and the bounds
    // of its parsed trees; false when the part is missing, unreadable,
    // malformed or refused (openFailure() then says why).
    bool parsePart(xml::PartDocument &doc, const QString &part);

    // Writes the package with the changes over path(), or under a new path
    // (replacing a file there) that becomes the package's own. The written
    // package is the package from then on. The failure names the file.
    Failure save(const PackageChanges &changes);
    Failure saveAs(const QString &path, const PackageChanges &changes);
    // Prints the package with the changes, staged beside the file; the
    // failure names the print job.
    Failure printOut(const PackageChanges &changes);

private:
    Failure load(QByteArray bytes);
    QString refusal() const;
    Failure writeTo(const QString &target, const PackageChanges &changes);
    std::optional<QByteArray> fileBytes(const QByteArray &package, bool changed, QString *error) const;

    OfficeFileKind m_kind;
    QString m_path;
    QByteArray m_legacyBytes; // the file as saved, for a file kept in the legacy format
    bool m_legacy = false;
    ZipPackage m_zip;
    qint64 m_treeBudget = 0; // what the parsed parts may still take
    QString m_xmlRefusal;
    QString m_mainPart;
    xml::PartDocument m_mainXml;
    xml::PartDocument m_mainRels;
    xml::PartDocument m_contentTypes;
};

} // namespace tovaq
