#include "app/Form1.h"
#include "app/Wiring.h"

namespace tovaq {

void wireLayout(Form1 &) {}

} // namespace tovaq
