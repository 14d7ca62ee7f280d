#include "console/LaterBlocks.h"

#include "console/KeyPress.h"
#include "reports/PrintFolderBatch.h"

namespace tovaq {

void printFolderBatch(KeyPress &press) { printFolderBatch(press.st, press.dialogs); }

// Not built yet: the press goes on as if the block had nothing to do.
void enterSearch(KeyPress &) {}

} // namespace tovaq
