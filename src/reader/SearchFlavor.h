#pragma once

#include "reader/TextScan.h"

#include <QString>

// The reader's search button and the query box's Enter run the same searches;
// what differs between the two is gathered here.
namespace tovaq {

struct SearchFlavor {
    QString helpTitle;         // the paragraph search's help question
    QString refusalTitle;      // its refusal of an empty query or separator
    QString emptyResultTitle;  // "查寻结果为空！" in the text searches and the Chinese look-up
    QString emptyEnglishTitle; // "查寻结果为空！" in the English look-up
    SentenceRules sentences;
};

// The search button "查寻" of the reader.
SearchFlavor readerButtonFlavor();

} // namespace tovaq
