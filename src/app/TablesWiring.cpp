#include "app/Form1.h"
#include "app/Wiring.h"

namespace tovaq {

// The frame buttons: "Esc" and "q" in QueryWiring.cpp, the operations in
// OperationWiring.cpp.
void wireQueryButtons(Form1 &f);
void wireOperationButtons(Form1 &f);

void wireTables(Form1 &f)
{
    wireQueryButtons(f);
    wireOperationButtons(f);
}

} // namespace tovaq
