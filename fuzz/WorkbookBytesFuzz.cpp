// A workbook from raw bytes: the first bytes choose the cell written, the
// rest is the file.
#include "WorkbookFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::size_t head = std::min<std::size_t>(size, 8);
    tovaq::fuzz::Input cell(data, head);
    tovaq::fuzz::openWriteAndReopen(
        QByteArray(reinterpret_cast<const char *>(data) + head, static_cast<qsizetype>(size - head)), cell);
    return 0;
}
