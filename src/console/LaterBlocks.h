#pragma once

namespace tovaq {

struct KeyPress;

// Blocks of the key chain that come with their own parts of the console. Each
// has its place in the chain already; until it is built it does nothing.

// Enter in the page box.
void printFolderBatch(KeyPress &press);

} // namespace tovaq
