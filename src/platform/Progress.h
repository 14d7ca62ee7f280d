#pragma once

// What a long run shows while it goes.
namespace tovaq {

// Shows an operation's progress while it runs: the windows repaint what has
// changed and pass a new title on, while clicks and keys wait until the
// operation has ended, no timer ticks (so no batch starts in the middle of
// it) and a request to close a window is refused.
void showProgress();

} // namespace tovaq
