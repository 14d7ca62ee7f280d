#include "console/LaterBlocks.h"

namespace tovaq {

// Not built yet: the press goes on as if the block had nothing to do.
void printFolderBatch(KeyPress &) {}
void enterSearch(KeyPress &) {}

} // namespace tovaq
