#pragma once

#include "platform/TextFiles.h"

#include <QString>

// LibreOffice run headless: the converter for legacy Office files and the way
// to the default printer. It is optional; without it these report a failure.
namespace tovaq {

// The LibreOffice program found on the PATH; empty when it is not installed.
QString libreOfficeProgram();

struct Converted {
    QString path; // the converted file
    Failure error;
};
// Converts a file to `format` ("xlsx", "xls", "docx") into outputFolder.
Converted convertWithLibreOffice(const QString &file, const QString &format, const QString &outputFolder);
// Prints a file on the default printer, one copy.
Failure printWithLibreOffice(const QString &file);

} // namespace tovaq
