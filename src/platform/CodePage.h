#pragma once

#include <QByteArray>
#include <QString>

// The ANSI code page that users' files are written in: $TOVAQ_CODEPAGE, GBK
// (code page 936) by default.
namespace tovaq {

QByteArray codePageName();
// Bad bytes become replacement characters; decoding never fails.
QString decodeAnsi(const QByteArray &bytes);
// Characters the page lacks are written as "?".
QByteArray encodeAnsi(const QString &text);
// A character's code in the page as a signed 16-bit number: a double-byte
// character gives lead byte x 256 + trail byte, so "中" gives -10544.
int charCode(QChar c);
// The code of the first character of a text; 0 for the empty text.
int charCode(const QString &s);

} // namespace tovaq
