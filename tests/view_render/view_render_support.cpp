/*
 * Prepares window tests that need the asset container, then measures drawn text by sampling a
 * frame over a label's box and counting the lit pixels and those in the tint's proportions.
 */
#include "view_render/view_render_support.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "data/zpk_container.h"
#include "scene/CCLabelBMFont.h"

namespace view_render_test {

namespace {

constexpr int kBackgroundMax = 60;  // r + g + b of a pixel that counts as unlit
constexpr int kShapeTolerance = 40;

// The glyph's edges blend into black: compare the colour's proportions, not its values.
bool TakesTint(const render_test::Rgba& p, scenegraph::ccColor3B tint) {
    // Cross-multiplying avoids dividing by a zero peak. Tint (255, 128, 0) and pixel (100, 50, 0)
    // give 12750 against 12800 for green, well within 10200. The tint's largest channel should be
    // near 255.
    const int peak = std::max({p.r, p.g, p.b});
    auto near = [&](int channel, int tinted) {
        return std::abs(channel * 255 - tinted * peak) <= kShapeTolerance * 255;
    };
    return near(p.r, tint.r) && near(p.g, tint.g) && near(p.b, tint.b);
}

}  // namespace

void TextRenderTest::SetUp() {
    RenderTest::SetUp();
    // A skip or fatal failure in the base only returns from that call, so it is checked here.
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_EQ(chdir(GLEAMIX_BUILD_DIR), 0);
    ASSERT_EQ(ZPK_Open(), 1) << "assets.zpk must be built";
}

Lit TextRenderTest::LitIn(scenegraph::CCImage* frame, const Box& b, scenegraph::ccColor3B tint) const {
    Lit lit;
    // Half steps sample unit centres: edges 10 and 13 give 10.5, 11.5 and 12.5.
    for (float y = b.bottom + 0.5f; y < b.top; y += 1)
        for (float x = b.left + 0.5f; x < b.right; x += 1) {
            const render_test::Rgba p = designPixel(frame, x, y);
            if (p.r + p.g + p.b < kBackgroundMax) continue;
            ++lit.count;
            if (TakesTint(p, tint)) ++lit.tinted;
        }
    return lit;
}

Box TextRenderTest::LabelBox(scenegraph::CCLabelBMFont* label) {
    const scenegraph::CCPoint p = label->getPosition();
    const scenegraph::CCSize s = label->getContentSize();
    return Box{p.x, p.y, p.x + s.width, p.y + s.height};
}

}  // namespace view_render_test
