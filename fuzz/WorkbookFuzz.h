#pragma once

#include "FuzzSupport.h"

#include <QByteArray>

// Opens a workbook of the given bytes and, when it opens, writes a cell,
// saves it under another name and reads it back: the cell and the sheets
// come back as written, and a workbook that cannot be opened or saved says
// so in a message naming its file.
namespace tovaq::fuzz {

void openWriteAndReopen(const QByteArray &bytes, Input &input);

} // namespace tovaq::fuzz
