#include "app/Form1.h"
#include "app/Wiring.h"

namespace tovaq {

void wireTables(Form1 &) {}

} // namespace tovaq
