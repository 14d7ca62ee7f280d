/*
 * Fills the two search flavors: the search button's titles and sentence rules, and the Enter
 * key's, which also highlight every occurrence and keep the paragraph separator apart.
 */
#include "reader/SearchFlavor.h"

namespace tovaq {

SearchFlavor readerButtonFlavor()
{
    // Pieces of the sentence search end at the closing mark's line feed.
    return {.helpTitle = QStringLiteral("Tovaq 之查寻"),
            .refusalTitle = QStringLiteral("Tovaq 之查寻"),
            .emptyResultTitle = QStringLiteral("Tovaq 之 查寻"),
            .emptyEnglishTitle = QStringLiteral("Tovaq 之 查寻"),
            .sentences = {.stopWhenFew = false, .endAtLineFeed = true}};
}

SearchFlavor enterKeyFlavor()
{
    // A sentence ends two characters after its nearest end mark.
    return {.helpTitle = QStringLiteral("Tovaq "),
            .refusalTitle = QStringLiteral("Tovaq"),
            .emptyResultTitle = QStringLiteral("Tovaq"),
            .emptyEnglishTitle = QStringLiteral("Tovaq 查寻"),
            .sentences = {.stopWhenFew = false, .endAtLineFeed = false},
            .highlightEvery = true,
            .keepSeparator = true};
}

} // namespace tovaq
