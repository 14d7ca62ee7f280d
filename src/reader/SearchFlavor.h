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
    // Every occurrence on the page view is highlighted, one at the first
    // character and one right after another included.
    bool highlightEvery = false;
    // The paragraph search keeps the separator apart from the count it writes
    // into the count box: while the box still shows that count, the kept
    // separator serves, and with the query and the text unchanged the search
    // steps on to the next paragraph instead of searching again.
    bool keepSeparator = false;
};

// The search button "查寻" of the reader.
SearchFlavor readerButtonFlavor();
// Enter in the query box.
SearchFlavor enterKeyFlavor();

} // namespace tovaq
