#include "app/Form1.h"
#include "app/Wiring.h"

namespace tovaq {

void wireReader(Form1 &) {}

} // namespace tovaq
