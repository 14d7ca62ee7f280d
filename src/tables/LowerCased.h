#pragma once

#include <QStringView>

#include <cstdint>

// Texts taken as lcase makes them, without a lower-cased copy: ASCII eight
// characters at a time, every other character through lcase's table.
namespace tovaq {

// Writes text lower-cased at `to` (text.size() units).
void copyLowerCased(QStringView text, char16_t *to);
// A hash of the text as lcase makes it: texts equal after lcase hash alike.
std::uint64_t lowerCasedHash(QStringView text);
// Whether two texts are equal after lcase.
bool equalLowerCased(QStringView a, QStringView b);

} // namespace tovaq
