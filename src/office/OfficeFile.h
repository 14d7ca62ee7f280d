#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Reading a workbook or a document file: the checks both make before their
// package is loaded.
namespace tovaq {

struct OfficeFileKind {
    QString noun;          // "工作簿", "文档": how messages name the file
    QString application;   // "Excel 工作簿", "Word 文档": what a corrupt file is not
    QString legacyName;    // ".xls", ".doc"
    QString openXmlFormat; // "xlsx", "docx": the converter's target
    const char *mainElement; // "workbook", "document": the root of the main part
};

// The largest workbook or document file that is read: the file is held in
// memory while it is open, next to its parsed parts.
constexpr qint64 MaxOfficeFileBytes = qint64(256) << 20;

struct OfficeFileBytes {
    QString file;           // the mapped path
    QByteArray bytes;       // the Office Open XML package
    QByteArray legacyBytes; // the file as it is, when it was in the legacy format
    bool legacy = false;
    std::optional<QString> error; // names the file; nothing else is set then
};

// Reads the file at `path` (mapped like every path): refuses a share path, a
// folder, a missing file and one larger than a package may be, and converts a
// legacy file through LibreOffice. Never throws: running out of memory is
// reported like any other failure.
OfficeFileBytes readOfficeFile(const QString &path, const OfficeFileKind &kind);

} // namespace tovaq
