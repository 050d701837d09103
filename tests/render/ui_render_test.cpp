// Labels, transitions and menus in a real window: glyphs drawn where the layout puts them,
// a cross-fade blended halfway, a fade black at its midpoint, tiles leaving towards the
// bottom-left, and mouse clicks through the window reaching menu items; a small demo runs
// them together and keeps a screenshot.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input.h"
#include "render/render_support.h"
#include "scene/CCDirector.h"
#include "scene/CCImage.h"
#include "scene/CCLabelBMFont.h"
#include "scene/CCLayerColor.h"
#include "scene/CCMenu.h"
#include "scene/CCMenuItem.h"
#include "scene/CCScene.h"
#include "scene/CCSprite.h"
#include "scene/CCTexture2D.h"
#include "scene/CCTouchDispatcher.h"
#include "scene/CCTransition.h"

using namespace scenegraph;
using render_test::ColourNear;
using render_test::RenderTest;

namespace {

// A font page of two blocks: white at x 0..7 and red at x 8..15, 10 pixels high.
CCTexture2D* BlockPage() {
    const unsigned int w = 32, h = 16;
    std::vector<unsigned char> pixels(size_t(w) * h * 4, 0);
    for (unsigned int y = 0; y < 10; ++y)
        for (unsigned int x = 0; x < 16; ++x) {
            unsigned char* p = &pixels[(y * w + x) * 4];
            p[0] = 255, p[1] = x < 8 ? 255 : 0, p[2] = x < 8 ? 255 : 0, p[3] = 255;
        }
    auto* texture = new CCTexture2D();
    texture->initWithData(pixels.data(), w, h, true);
    texture->autorelease();
    return texture;
}

// Latin letters draw as the white block, Cyrillic ones as the red block.
std::string BlockFont() {
    std::string text = "common lineHeight=12 base=10 scaleW=32 scaleH=16 pages=1\n";
    auto glyph = [&](unsigned int id, int x) {
        text += "char id=" + std::to_string(id) + " x=" + std::to_string(x) +
                " y=0 width=8 height=10 xoffset=0 yoffset=1 xadvance=10 page=0\n";
    };
    for (unsigned int c = 'A'; c <= 'z'; ++c) glyph(c, 0);
    for (unsigned int c = 0x410; c <= 0x44F; ++c) glyph(c, 8);
    text += "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=6 page=0\n";
    return text;
}

CCLabelBMFont* Label(const char* text) {
    static const std::string font = BlockFont();
    CCLabelBMFont* label =
        CCLabelBMFont::create(text, "blocks", font.data(), font.size(), BlockPage());
    label->setAnchorPoint(CCPoint(0, 0));
    return label;
}

CCScene* Coloured(unsigned char r, unsigned char g, unsigned char b) {
    CCScene* scene = CCScene::create();
    scene->addChild(CCLayerColor::create(ccc4(r, g, b, 255)));
    return scene;
}

class Clicks : public CCObject {
public:
    void pressed(CCObject* sender) { tags.push_back(static_cast<CCNode*>(sender)->getTag()); }
    std::vector<int> tags;
};

class UiRenderTest : public RenderTest {
protected:
    void TearDown() override {
        RenderTest::TearDown();
        FNTConfigRemoveCache();
    }
    // A click at a design point, through the window's event queue.
    void click(float x, float y) {
        CCRect vp = view->getViewPortRect();
        const float wx = vp.origin.x + x * view->getScaleX();
        const float wy = view->getFrameSize().height - (vp.origin.y + y * view->getScaleY());
        platform::PushMouseEvent(platform::EventType::MouseDown, wx, wy, 1);
        platform::PushMouseEvent(platform::EventType::MouseUp, wx, wy, 1);
        view->pollEvents();
    }
    CCMenuItemSprite* button(Clicks* target, int tag, float x, float y, ccColor4B colour) {
        CCMenuItemSprite* item = CCMenuItemSprite::create(
            CCSprite::createWithTexture(solidTexture(100, 50, colour)),
            CCSprite::createWithTexture(solidTexture(100, 50, ccc4(255, 255, 255, 255))), target,
            menu_selector(Clicks::pressed));
        item->setTag(tag);
        item->setPosition(CCPoint(x, y));
        return item;
    }
};

TEST_F(UiRenderTest, LabelGlyphsAreDrawnWhereTheLayoutPutsThem) {
    CCScene* scene = CCScene::create();
    CCLabelBMFont* label = Label("A\xD0\x96");  // "AЖ": a white block, then a red one
    label->setPosition(CCPoint(400, 240));
    scene->addChild(label);
    CCImage* frame = runScene(scene, 2);
    // Glyph boxes: x 400..408 and 410..418, y 241..251 (12 high line, 1 below the top).
    EXPECT_TRUE(ColourNear(designPixel(frame, 404, 246), 255, 255, 255));
    EXPECT_TRUE(ColourNear(designPixel(frame, 414, 246), 255, 0, 0));
    EXPECT_TRUE(ColourNear(designPixel(frame, 409, 246), 0, 0, 0));     // between the glyphs
    EXPECT_TRUE(ColourNear(designPixel(frame, 404, 252.5f), 0, 0, 0));  // above the glyph

    label->setColor(ccc3(0, 255, 0));  // tints the white glyph green
    frame = nextFrame();
    EXPECT_TRUE(ColourNear(designPixel(frame, 404, 246), 0, 255, 0));
}

TEST_F(UiRenderTest, CrossFadeBlendsTheTwoScenesHalfway) {
    setFrame(1000, 700);  // scaled by 1.25, bars above and below: the snapshot must fit
    runScene(Coloured(255, 0, 0), 1);
    CCDirector::sharedDirector()->pushScene(
        CCTransitionCrossFade::create(1.f, Coloured(0, 0, 255)));
    CCImage* frame = nextFrame(0.25f);  // starts: all outgoing
    EXPECT_TRUE(ColourNear(designPixel(frame, 400, 240), 255, 0, 0));
    nextFrame(0.25f);
    frame = nextFrame(0.25f);  // halfway
    EXPECT_TRUE(ColourNear(designPixel(frame, 400, 240), 128, 0, 128, 4));
    EXPECT_TRUE(ColourNear(designPixel(frame, 5, 5), 128, 0, 128, 4));
    EXPECT_TRUE(ColourNear(designPixel(frame, 795, 475), 128, 0, 128, 4));
    EXPECT_TRUE(ColourNear(pixel(frame, 500, 10), 0, 0, 0));  // the bar stays black
    nextFrame(0.25f);
    frame = nextFrame(0.25f);
    EXPECT_TRUE(ColourNear(designPixel(frame, 400, 240), 0, 0, 255));
}

TEST_F(UiRenderTest, FadeIsBlackAtItsMidpoint) {
    runScene(Coloured(255, 0, 0), 1);
    CCDirector::sharedDirector()->pushScene(CCTransitionFade::create(1.f, Coloured(0, 0, 255)));
    nextFrame(0.25f);
    CCImage* frame = nextFrame(0.25f);  // a quarter: red half covered
    EXPECT_TRUE(ColourNear(designPixel(frame, 400, 240), 127, 0, 0, 4));
    frame = nextFrame(0.25f);
    EXPECT_TRUE(ColourNear(designPixel(frame, 400, 240), 0, 0, 0));
    frame = nextFrame(0.25f);
    EXPECT_TRUE(ColourNear(designPixel(frame, 400, 240), 0, 0, 127, 4));
}

TEST_F(UiRenderTest, TilesLeaveFromTheTopRightFirst) {
    runScene(Coloured(255, 0, 0), 1);
    CCDirector::sharedDirector()->pushScene(CCTransitionFadeBL::create(1.f, Coloured(0, 0, 255)));
    nextFrame(0.25f);
    nextFrame(0.25f);
    CCImage* frame = nextFrame(0.25f);
    EXPECT_TRUE(ColourNear(designPixel(frame, 20, 20), 255, 0, 0));    // bottom-left: still out
    EXPECT_TRUE(ColourNear(designPixel(frame, 780, 460), 0, 0, 255));  // top-right: gone
}

TEST_F(UiRenderTest, MouseClicksInsideTheViewportReachMenuItems) {
    setFrame(1000, 700);  // viewport 1000 x 600 with 50-pixel bars above and below
    Clicks* clicks = new Clicks();
    CCScene* scene = CCScene::create();
    CCMenu* menu = CCMenu::create(button(clicks, 1, 200, 150, ccc4(0, 128, 0, 255)),
                                  button(clicks, 2, 600, 10, ccc4(0, 0, 128, 255)), nullptr);
    menu->setPosition(CCPoint(0, 0));
    scene->addChild(menu);
    runScene(scene, 1);
    click(200, 150);
    click(600, 2);   // near the bottom edge of the design area: still inside
    click(600, -8);  // below the viewport, in the bar: ignored
    click(400, 400);
    EXPECT_EQ(clicks->tags, (std::vector<int>{1, 2}));
    clicks->release();
}

TEST_F(UiRenderTest, FingersBecomeTouchesThatReachMenuItems) {
    Clicks* clicks = new Clicks();
    CCScene* scene = CCScene::create();
    CCMenu* menu = CCMenu::create(button(clicks, 7, 200, 150, ccc4(0, 128, 0, 255)), nullptr);
    menu->setPosition(CCPoint(0, 0));
    scene->addChild(menu);
    runScene(scene, 1);
    auto finger = [&](platform::EventType type, int64_t id, float x, float y) {
        platform::Event event;
        event.type = type;
        event.finger = id;
        event.x = x;
        event.y = 480 - y;  // an 800 x 480 window: design points are pixels
        view->handleEvent(event);
    };
    finger(platform::EventType::FingerDown, 41, 200, 150);
    finger(platform::EventType::FingerDown, 42, 210, 150);  // a second finger: not the menu's
    finger(platform::EventType::FingerUp, 42, 210, 150);
    finger(platform::EventType::FingerMove, 41, 205, 160);
    finger(platform::EventType::FingerUp, 41, 205, 160);
    EXPECT_EQ(clicks->tags, (std::vector<int>{7}));
    EXPECT_EQ(CCDirector::sharedDirector()->getTouchDispatcher()->activeTouchCount(), 0u);
    clicks->release();
}

class KeyLayer : public CCLayer {
public:
    void keyBackClicked() override { keys += "back "; }
    void keyMenuClicked() override { keys += "menu "; }
    std::string keys;
};

TEST_F(UiRenderTest, ShiftF1AndShiftF2FromTheWindowReachKeypadLayers) {
    KeyLayer* layer = new KeyLayer();
    layer->init();
    layer->autorelease();
    layer->setKeypadEnabled(true);
    CCScene* scene = CCScene::create();
    scene->addChild(layer);
    runScene(scene, 1);
    auto key = [&](int vk, bool shift) {
        platform::Event event;
        event.type = platform::EventType::KeyDown;
        event.key = vk;
        event.shift = shift;
        view->handleEvent(event);
    };
    key(platform::kVkF1, true);
    key(platform::kVkF1 + 1, true);
    key(platform::kVkF1, false);  // F1 alone is no back key
    key(platform::kVkEscape, true);  // outside a game, Escape is the back key of the menus
    EXPECT_EQ(layer->keys, "back menu back ");
}

TEST_F(UiRenderTest, DemoMenuSwitchesScenesWithEachTransition) {
    Clicks* clicks = new Clicks();
    CCScene* main = Coloured(30, 30, 60);
    CCMenu* menu = CCMenu::create(button(clicks, 0, 200, 240, ccc4(200, 60, 60, 255)),
                                  button(clicks, 1, 400, 240, ccc4(60, 200, 60, 255)),
                                  button(clicks, 2, 600, 240, ccc4(60, 60, 200, 255)), nullptr);
    menu->setPosition(CCPoint(0, 0));
    main->addChild(menu);
    CCLabelBMFont* english = Label("Play Again");
    english->setPosition(CCPoint(150, 320));
    main->addChild(english);
    CCLabelBMFont* russian = Label("\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0\xD1\x82\xD1\x8C");  // Играть
    russian->setPosition(CCPoint(150, 150));
    main->addChild(russian);
    CCImage* frame = runScene(main, 1);
    const std::string shot = std::string(GLEAMIX_BUILD_DIR) + "/ui_demo.png";
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->saveToPNG(shot.c_str()));
    EXPECT_TRUE(ColourNear(designPixel(frame, 154, 325), 255, 255, 255));  // "P"
    EXPECT_TRUE(ColourNear(designPixel(frame, 154, 155), 255, 0, 0));      // "И"

    CCDirector* director = CCDirector::sharedDirector();
    for (int kind = 0; kind < 3; ++kind) {
        SCOPED_TRACE(kind);
        click(200.f + 200.f * kind, 240);
        ASSERT_EQ(clicks->tags.size(), size_t(kind + 1));
        CCScene* next = Coloured(0, 0, 0);
        CCTransitionScene* t = kind == 0 ? (CCTransitionScene*)CCTransitionFade::create(0.3f, next)
                               : kind == 1
                                   ? (CCTransitionScene*)CCTransitionCrossFade::create(0.3f, next)
                                   : (CCTransitionScene*)CCTransitionFadeBL::create(0.3f, next);
        director->pushScene(t);
        nextFrame(0.1f);
        click(200.f + 200.f * kind, 240);  // nothing reaches the menu meanwhile
        for (int i = 0; i < 3; ++i) nextFrame(0.1f);
        EXPECT_EQ(director->getRunningScene(), next);
        director->popScene();
        frame = nextFrame(0.1f);
        EXPECT_EQ(director->getRunningScene(), main);
    }
    EXPECT_EQ(clicks->tags, (std::vector<int>{0, 1, 2}));
    // The last button was pressed and released: shown normal again.
    EXPECT_TRUE(ColourNear(designPixel(frame, 600, 240), 60, 60, 200));
    clicks->release();
}

}  // namespace
