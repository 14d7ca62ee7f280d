#pragma once

class QWidget;

namespace tovaq {

// The designed fonts fall back to whatever CJK font is installed, whose
// glyphs are wider or smaller than the design's. A control's caption is made
// to show whole: its font shrinks in half points until the caption fits the
// room the style leaves inside the control. A caption of symbols only, which
// the design fonts draw a full em wide each and a substitute may draw as
// small dots, first grows towards that width.
void fitCaption(QWidget *control);
// fitCaption on every button, label, one-line box and frame of a window.
void fitCaptions(QWidget *window);

} // namespace tovaq
