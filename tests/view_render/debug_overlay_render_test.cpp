// The debug overlay drawn over a screen: four lines in the bottom-left corner, each in its
// colour, above whatever the screen draws, with the draw calls of the frame before.
#include <gtest/gtest.h>

#include <string>

#include "scene/CCDirector.h"
#include "scene/CCImage.h"
#include "scene/CCLabelBMFont.h"
#include "scene/CCLayer.h"
#include "scene/CCLayerColor.h"
#include "scene/CCScene.h"
#include "view/debug_overlay.h"
#include "view/presentation.h"
#include "view_render/view_render_support.h"

using namespace scenegraph;
using view_render_test::Lit;
using view_render_test::TextRenderTest;

namespace {

// Refreshes the overlay every frame, as the screens do from their update.
class OverlayScene : public CCLayer {
public:
    DebugOverlay* overlay = nullptr;
    void update(float) override { UpdateDebugOverlay(overlay); }
};

class DebugOverlayRenderTest : public TextRenderTest {
protected:
    void TearDown() override {
        showDebugOsd = false;
        TextRenderTest::TearDown();
    }
};

TEST_F(DebugOverlayRenderTest, FourColouredLinesOverTheScreen) {
    showDebugOsd = true;
    CCScene* scene = CCScene::create();
    DebugOverlayPtr overlay = CreateDebugOverlayLayer(scene);
    ASSERT_NE(overlay, nullptr);
    // the screen's own picture, added after the overlay, still lies below it
    scene->addChild(CCLayerColor::create(ccc4(0, 0, 0, 255), 200, 100));
    auto* refresher = new OverlayScene();
    refresher->init();
    refresher->autorelease();
    refresher->overlay = overlay.get();
    scene->addChild(refresher);
    refresher->scheduleUpdate();
    CCImage* frame = runScene(scene, 3);
    ASSERT_NE(frame, nullptr);
    frame->saveToPNG((std::string(GLEAMIX_BUILD_DIR) + "/view_debug_overlay.png").c_str());

    const unsigned int drawCalls = CCDirector::sharedDirector()->getDrawCallsOfLastFrame();
    EXPECT_GE(drawCalls, 5u) << "the background and four labels";
    char expected[32];
    std::snprintf(expected, sizeof expected, "BLT: %3d", int(drawCalls));
    EXPECT_STREQ(overlay->drawCalls->getString(), expected);
    EXPECT_STREQ(overlay->frameRate->getString(), "FPS:  0.00") << "during the first second";
    EXPECT_EQ(std::string(overlay->memory->getString()).substr(0, 5), "RAM: ");

    struct Line {
        CCLabelBMFont* label;
        ccColor3B colour;
    } lines[] = {
        {overlay->drawCalls, {119, 218, 255}},
        {overlay->frameRate, {132, 255, 150}},
        {overlay->processor, {255, 132, 175}},
        {overlay->memory, {132, 255, 9}},
    };
    for (const Line& l : lines) {
        SCOPED_TRACE(l.label->getString());
        view_render_test::Box box = LabelBox(l.label);
        EXPECT_LT(box.right, 200) << "small, in the corner";
        Lit lit = LitIn(frame, box, l.colour);
        EXPECT_GE(lit.count, 40);
        EXPECT_GE(lit.tinted * 10, lit.count * 9) << "in the line's colour";
    }
}

}  // namespace
