/*
 * Passes Enter in the page box on to the folder batch print.
 */
#include "console/LaterBlocks.h"

#include "console/KeyPress.h"
#include "reports/PrintFolderBatch.h"

namespace tovaq {

void printFolderBatch(KeyPress &press) { printFolderBatch(press.st, press.dialogs); }

} // namespace tovaq
