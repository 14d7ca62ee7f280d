// The code page and the CR LF text model: decoding in chunks gives the whole
// decode, line ends come out as CR LF, and a text written and read back is
// the same text.
#include "FuzzSupport.h"

#include "platform/CodePage.h"
#include "platform/TextFiles.h"

using namespace tovaq;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::Input input(data, size);
    const qsizetype chunk = 1 + input.number(17);
    const QByteArray bytes = input.rest();

    const QString whole = decodeAnsi(bytes);
    FUZZ_CHECK(decodeAnsi(bytes, chunk) == whole);
    FUZZ_CHECK(bytes.isEmpty() || !whole.isEmpty());

    const QString text = withCrLf(whole);
    FUZZ_CHECK(withCrLf(text) == text);
    for (qsizetype i = 0; i < text.size(); ++i)
        FUZZ_CHECK(text[i] != u'\n' || (i > 0 && text[i - 1] == u'\r'));
    QString withoutCr = text, wholeWithoutCr = whole;
    FUZZ_CHECK(withoutCr.remove(u'\r') == wholeWithoutCr.remove(u'\r'));

    // A text of the page survives its own encoding.
    if (!whole.contains(QChar::ReplacementCharacter))
        FUZZ_CHECK(decodeAnsi(encodeAnsi(whole)) == whole);

    // Written and read back through the files, in chunks.
    const QString path = fuzz::programHome() + QStringLiteral("/codepage.txt");
    FUZZ_CHECK(!writeTextFile(path, whole));
    const TextRead back = readTextFile(path, chunk);
    FUZZ_CHECK(back.ok());
    FUZZ_CHECK(back.text == withCrLf(decodeAnsi(encodeAnsi(whole))));
    return 0;
}
