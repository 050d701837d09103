// Fitting a text label into the room a panel has for it: a text that is too wide is broken
// into two lines at the space nearest its middle when both lines then fit, and otherwise (or
// when still too large) drawn smaller, never larger than its font.
#pragma once

#include "scene/CCGeometry.h"

namespace scenegraph {
class CCLabelBMFont;
}

enum class LabelLines { One, UpToTwo };

// Sets the label's text (wrapped or not) and scale so that its box fits (width, height) in
// design points. The label's current scale is its largest.
void FitLabel(scenegraph::CCLabelBMFont* label, const scenegraph::CCSize& room, LabelLines lines);
// The label's drawn size (its content times its scale).
scenegraph::CCSize DrawnSize(scenegraph::CCLabelBMFont* label);
