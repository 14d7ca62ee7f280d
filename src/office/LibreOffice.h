#pragma once

#include "platform/TextFiles.h"

#include <QString>

// LibreOffice run headless: the converter for legacy Office files, and of
// every printed file to PDF. It is optional; without it these report a failure.
namespace tovaq {

// The LibreOffice program found on the PATH; empty when it is not installed.
QString libreOfficeProgram();

struct Converted {
    QString path; // the converted file
    Failure error;
};
// Converts a file to `format` ("xlsx", "xls", "docx", "doc", "pdf") into
// outputFolder. Calls of the same user wait for each other.
Converted convertWithLibreOffice(const QString &file, const QString &format, const QString &outputFolder);

} // namespace tovaq
