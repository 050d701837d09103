// Labels in the game's fonts drawn in a real window: glyphs appear in the label's colour
// inside the label's box and nowhere else. A screenshot goes to the build folder.
#include <gtest/gtest.h>

#include <string>

#include "scene/CCImage.h"
#include "scene/CCLabelBMFont.h"
#include "scene/CCLayerColor.h"
#include "scene/CCScene.h"
#include "view/fonts.h"
#include "view_render/view_render_support.h"

using namespace scenegraph;
using view_render_test::Lit;
using view_render_test::TextRenderTest;

namespace {

CCLabelBMFont* Place(CCScene* scene, const char* text, const char* font, CCPoint at,
                     ccColor3B colour) {
    CCLabelBMFont* label = FNT_CreateTextLabel(text, font);
    label->setAnchorPoint(ccp(0, 0));
    label->setPosition(at);
    label->setColor(colour);
    scene->addChild(label);
    return label;
}

using LabelRenderTest = TextRenderTest;

TEST_F(LabelRenderTest, GlyphsShowInTheirColourInsideTheLabel) {
    CCScene* scene = CCScene::create();
    scene->addChild(CCLayerColor::create(ccc4(0, 0, 0, 255)));
    const ccColor3B cyan = {119, 218, 255}, pink = {255, 132, 175}, white = {255, 255, 255};
    CCLabelBMFont* small = Place(scene, "BLT:  42", "osd_debug", ccp(2, 44), cyan);
    CCLabelBMFont* large = Place(scene, "Gleamix 0123", "gui_c-head", ccp(300, 200), pink);
    CCLabelBMFont* longText =
        Place(scene, "A long text shows whole, well past the sixty-four glyphs a label reserves.",
              "gui_h-body", ccp(20, 400), white);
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
        {"help body", longText, white, 1500},
    };
    int litInside = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_GT(c.label->getContentSize().width, 0);
        Lit lit = LitIn(frame, LabelBox(c.label), c.tint);
        EXPECT_GE(lit.count, c.minLit) << "the text is drawn";
        EXPECT_GE(lit.tinted * 10, lit.count * 9) << "in the label's colour";
        litInside += lit.count;
    }
    // the last glyphs of the long text sit at its right end, not cut off at 64
    view_render_test::Box box = LabelBox(longText);
    EXPECT_GT(box.right - box.left, 500);
    box.left = box.right - 12;
    EXPECT_GT(LitIn(frame, box, white).count, 5) << "the final letters and full stop";
    // nothing lit outside the three labels
    EXPECT_EQ(LitIn(frame, {0, 0, 800, 480}, white).count, litInside);
}

}  // namespace
