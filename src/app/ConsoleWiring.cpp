#include "app/Form1.h"
#include "app/Wiring.h"

namespace tovaq {

void wireConsole(Form1 &) {}

} // namespace tovaq
