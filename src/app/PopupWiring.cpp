#include "app/Form1.h"
#include "app/Wiring.h"

namespace tovaq {

void wirePopup(Form1 &) {}

} // namespace tovaq
