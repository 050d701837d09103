// Reading drawn text back: how many pixels of a design box are lit over a black background,
// and how many of those take a label's tint.
#pragma once

#include "render/render_support.h"
#include "scene/ccTypes.h"

namespace scenegraph {
class CCImage;
class CCLabelBMFont;
}  // namespace scenegraph

namespace view_render_test {

struct Box {
    float left, bottom, right, top;
};

struct Lit {
    int count = 0;   // pixels brighter than the background
    int tinted = 0;  // of those, the ones whose colour is the tint's, darkened or not
};

// A window test that opens the built container for the game's fonts.
class TextRenderTest : public render_test::RenderTest {
protected:
    void SetUp() override;

    // Design pixels of the box in the frame.
    Lit LitIn(scenegraph::CCImage* frame, const Box& box, scenegraph::ccColor3B tint) const;
    // The box a label with anchor (0, 0) covers.
    static Box LabelBox(scenegraph::CCLabelBMFont* label);
};

}  // namespace view_render_test
