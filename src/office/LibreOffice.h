#pragma once

#include "platform/TextFiles.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// LibreOffice run headless: the converter for legacy Office files, and of
// every printed file to PDF. It is optional; without it these report a failure.
// Calls of the same user take turns, and each works in the user's own work
// folder in the cache folder, with LibreOffice's temporary files there too: it
// is emptied when a call starts (of what a killed call left) and when it ends,
// so nothing of a converted file stays behind, nor lands in the system's
// temporary folder. A LibreOffice of the user's profile that a killed or
// timed-out call left running is ended when the next call starts.
namespace tovaq {

// How long one run of LibreOffice may take before it is ended, with every
// process it started (three minutes); tests shorten it. Returns the time it
// replaces.
int setLibreOfficeTimeout(int ms);

// The LibreOffice program found on the PATH; empty when it is not installed.
QString libreOfficeProgram();

// Converts `file` to `format` ("xlsx", "xls", "docx", "doc", "pdf") and hands
// the converted file to `use`, still inside the call; the converted file goes
// when `use` returns. The failure is LibreOffice's or that of `use`.
Failure convertWithLibreOffice(const QString &file, const QString &format,
                               const std::function<Failure(const QString &converted)> &use);
// The bytes of a file in the format `from` ("xls", "docx") converted to `to`.
std::optional<QByteArray> convertBytesWithLibreOffice(const QByteArray &bytes, const QString &from,
                                                      const QString &to, QString *error);

} // namespace tovaq
