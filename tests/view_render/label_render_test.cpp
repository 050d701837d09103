// Labels in the game's fonts drawn in a real window: glyphs appear in the label's colour
// inside the label's box and nowhere else. A screenshot goes to the build folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "data/zpk_container.h"
#include "render/render_support.h"
#include "scene/CCImage.h"
#include "scene/CCLabelBMFont.h"
#include "scene/CCLayerColor.h"
#include "scene/CCScene.h"
#include "view/fonts.h"

using namespace cocos2d;
using render_test::RenderTest;
using render_test::Rgba;

namespace {

struct Box {
    float left, bottom, right, top;
};

class LabelRenderTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_EQ(chdir(GLEAMIX_BUILD_DIR), 0);
        ASSERT_EQ(ZPK_Open(), 1) << "assets.zpk must be built";
    }

    CCLabelBMFont* Place(CCScene* scene, const char* text, const char* font, CCPoint at,
                         ccColor3B colour) {
        CCLabelBMFont* label = FNT_CreateTextLabel(text, font);
        label->setAnchorPoint(ccp(0, 0));
        label->setPosition(at);
        label->setColor(colour);
        scene->addChild(label);
        return label;
    }

    // Design pixels inside the box that are lit (not the black background), and whether
    // every lit one takes the tint (brightest channel where the tint's is).
    struct Lit {
        int count = 0;
        int tinted = 0;
    };
    Lit LitIn(CCImage* frame, const Box& b, ccColor3B tint) const {
        Lit lit;
        for (float y = b.bottom + 0.5f; y < b.top; y += 1)
            for (float x = b.left + 0.5f; x < b.right; x += 1) {
                Rgba p = designPixel(frame, x, y);
                if (p.r + p.g + p.b < 60) continue;
                ++lit.count;
                // the glyph's edges blend into black: compare proportions, not values
                const int peak = std::max({p.r, p.g, p.b});
                const bool sameShape = std::abs(p.r * 255 - tint.r * peak) <= 40 * 255 &&
                                       std::abs(p.g * 255 - tint.g * peak) <= 40 * 255 &&
                                       std::abs(p.b * 255 - tint.b * peak) <= 40 * 255;
                if (sameShape) ++lit.tinted;
            }
        return lit;
    }
};

TEST_F(LabelRenderTest, GlyphsShowInTheirColourInsideTheLabel) {
    CCScene* scene = CCScene::create();
    scene->addChild(CCLayerColor::create(ccc4(0, 0, 0, 255)));
    const ccColor3B cyan = {119, 218, 255}, pink = {255, 132, 175};
    CCLabelBMFont* small = Place(scene, "BLT:  42", "osd_debug", ccp(2, 44), cyan);
    CCLabelBMFont* large = Place(scene, "Gleamix 0123", "gui_c-head", ccp(300, 200), pink);
    CCLabelBMFont* longText =
        Place(scene, "A long text shows whole, well past the sixty-four glyphs a label reserves.",
              "gui_h-body", ccp(20, 400), ccColor3B{255, 255, 255});
    CCImage* frame = runScene(scene, 2);
    ASSERT_NE(frame, nullptr);
    frame->saveToPNG((std::string(GLEAMIX_BUILD_DIR) + "/view_labels.png").c_str());

    struct Case {
        const char* what;
        CCLabelBMFont* label;
        ccColor3B tint;
        int minLit;
    } cases[] = {
        {"overlay font", small, cyan, 60},
        {"credits heading", large, pink, 400},
        {"help body", longText, {255, 255, 255}, 1500},
    };
    int litInside = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CCPoint p = c.label->getPosition();
        const CCSize s = c.label->getContentSize();
        ASSERT_GT(s.width, 0);
        Lit lit = LitIn(frame, {p.x, p.y, p.x + s.width, p.y + s.height}, c.tint);
        EXPECT_GE(lit.count, c.minLit) << "the text is drawn";
        EXPECT_GE(lit.tinted * 10, lit.count * 9) << "in the label's colour";
        litInside += lit.count;
    }
    // the last glyph of the long text sits at its right end, not cut off at 64
    const CCSize longSize = longText->getContentSize();
    EXPECT_GT(longSize.width, 500);
    Lit tail =
        LitIn(frame, {20 + longSize.width - 12, 400, 20 + longSize.width, 400 + longSize.height},
              {255, 255, 255});
    EXPECT_GT(tail.count, 5) << "the final full stop and letters before it";
    // nothing lit outside the three labels
    Lit all = LitIn(frame, {0, 0, 800, 480}, {255, 255, 255});
    EXPECT_EQ(all.count, litInside);
}

}  // namespace
