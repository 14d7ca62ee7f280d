#pragma once

namespace tovaq {

struct KeyPress;

// Enter in the query box with no typed command: the search of the reader's
// "查寻" in the mode of the options, with the query box's own titles, sentence
// ends and highlighting.
void enterSearch(KeyPress &press);

} // namespace tovaq
