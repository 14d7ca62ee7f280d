#include "reader/SearchFlavor.h"

namespace tovaq {

SearchFlavor readerButtonFlavor()
{
    SearchFlavor f;
    f.helpTitle = QStringLiteral("Tovaq 之查寻");
    f.refusalTitle = QStringLiteral("Tovaq 之查寻");
    f.emptyResultTitle = QStringLiteral("Tovaq 之 查寻");
    f.emptyEnglishTitle = QStringLiteral("Tovaq 之 查寻");
    f.sentences.stopWhenFew = false;
    f.sentences.endAtLineFeed = true;
    return f;
}

} // namespace tovaq
