#include "app/Form1.h"
#include "app/Wiring.h"

namespace tovaq {

void wireOperationButtons(Form1 &) {}

} // namespace tovaq
