// A valid workbook with one or two of its parts replaced by the input.
#include "WorkbookFuzz.h"

#include "office/XlsxFixture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    tovaq::fuzz::Input input(data, size);
    tovaq::test::Parts parts = tovaq::test::templateParts();
    for (int n = 1 + input.number(2); n > 0 && !input.empty(); --n) {
        auto part = parts.begin();
        std::advance(part, input.number(static_cast<int>(parts.size())));
        part->second = input.piece(8192);
    }
    tovaq::fuzz::openWriteAndReopen(tovaq::test::zipOf(parts), input);
    return 0;
}
