#include "app/Form1.h"
#include "app/Wiring.h"

namespace tovaq {

void wireQueryButtons(Form1 &) {}

} // namespace tovaq
