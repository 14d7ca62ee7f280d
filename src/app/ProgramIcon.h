#pragma once

#include <QIcon>

namespace tovaq {

// The program's icon, painted at start-up in the window's colours: a page
// of text under a magnifying glass, on the frames' colour.
QIcon programIcon();

} // namespace tovaq
