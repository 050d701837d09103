// The whole render side at once: a colour layer, sprites, a batch, an animation and a running
// sequence of actions, under show-all in a resized window; the last frame is kept as a
// screenshot in the build folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "render/render_support.h"
#include "scene/CCActionInterval.h"
#include "scene/CCAnimate.h"
#include "scene/CCAnimation.h"
#include "scene/CCDirector.h"
#include "scene/CCImage.h"
#include "scene/CCLayerColor.h"
#include "scene/CCScene.h"
#include "scene/CCSprite.h"
#include "scene/CCSpriteBatchNode.h"
#include "scene/CCTexture2D.h"
#include "scene/CCTextureCache.h"

using namespace scenegraph;
using render_test::ColourNear;
using render_test::RenderTest;

namespace {

// Four 16 x 16 cells: red, green, blue, white.
CCTexture2D* StripTexture() {
    const unsigned char cells[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    std::vector<unsigned char> pixels(64 * 16 * 4);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 64; ++x) {
            unsigned char* p = &pixels[(y * 64 + x) * 4];
            const unsigned char* c = cells[x / 16];
            p[0] = c[0], p[1] = c[1], p[2] = c[2], p[3] = 255;
        }
    CCTexture2D* t = new CCTexture2D();
    t->initWithData(pixels.data(), 64, 16, true);
    t->autorelease();
    return t;
}

}  // namespace

TEST_F(RenderTest, DemoSceneUnderShowAllInAResizedWindow) {
    setFrame(1000, 700);  // scale 1.25, viewport 1000 x 600 with 50-pixel bars above and below
    ASSERT_FLOAT_EQ(view->getViewPortRect().origin.y, 50);

    CCScene* scene = CCScene::create();
    scene->addChild(CCLayerColor::create(ccc4(40, 40, 60, 255)), -1);

    CCTexture2D* picture = CCTextureCache::sharedTextureCache()->addImage(
        (std::string(GLEAMIX_SOURCE_DIR) + "/tests/render_headless/data/redblue64x32.png").c_str());
    ASSERT_NE(picture, nullptr);
    CCSprite* mover = CCSprite::createWithTexture(picture);
    mover->setPosition(ccp(150, 380));
    mover->setScale(2);
    mover->runAction(CCSequence::create(CCMoveTo::create(0.5f, ccp(150, 100)),
                                        CCScaleTo::create(0.25f, 1), nullptr));
    scene->addChild(mover);

    CCTexture2D* strip = StripTexture();
    CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(strip, 20);
    for (int i = 0; i < 20; ++i) {
        CCSprite* s = CCSprite::createWithTexture(strip, CCRect(16, 0, 16, 16));  // green
        s->setPosition(ccp(200.f + i * 20.f, 240));
        if (i == 10) s->runAction(CCRepeatForever::create(CCRotateBy::create(1, 360)));
        batch->addChild(s);
    }
    scene->addChild(batch);

    CCAnimation* animation = CCAnimation::create();
    for (int i = 0; i < 4; ++i)
        animation->addSpriteFrameWithTexture(strip, CCRect(i * 16.f, 0, 16, 16));
    animation->setDelayPerUnit(0.1f);
    CCSprite* animated = CCSprite::createWithTexture(strip, CCRect(0, 0, 16, 16));
    animated->setPosition(ccp(700, 400));
    animated->setScale(3);
    animated->runAction(CCAnimate::create(animation));
    scene->addChild(animated);

    CCImage* early = runScene(scene, 2);
    EXPECT_TRUE(
        ColourNear(designPixel(early, 700, 400), 255, 0, 0));  // first frame of the animation
    CCImage* frame = nullptr;
    for (int i = 0; i < 60; ++i) frame = nextFrame(1.f / 60);
    ASSERT_NE(frame, nullptr);

    std::string shot = std::string(GLEAMIX_BUILD_DIR) + "/render_demo.png";
    ASSERT_TRUE(frame->saveToPNG(shot.c_str()));

    // Bars above and below, the layer inside the viewport.
    EXPECT_TRUE(ColourNear(pixel(frame, 500, 20), 0, 0, 0));
    EXPECT_TRUE(ColourNear(pixel(frame, 500, 680), 0, 0, 0));
    EXPECT_TRUE(ColourNear(designPixel(frame, 10, 10), 40, 40, 60));
    EXPECT_TRUE(ColourNear(designPixel(frame, 790, 470), 40, 40, 60));
    // The sequence is over: the picture stands at (150, 100) at its own size, 64 x 32.
    EXPECT_FLOAT_EQ(mover->getPositionY(), 100);
    EXPECT_TRUE(ColourNear(designPixel(frame, 130, 100), 255, 0, 0));
    EXPECT_TRUE(ColourNear(designPixel(frame, 170, 100), 0, 0, 255));
    EXPECT_TRUE(ColourNear(designPixel(frame, 150, 130), 40, 40, 60));  // above it now
    EXPECT_TRUE(ColourNear(designPixel(frame, 150, 380), 40, 40, 60));  // where it started
    // The batch, the turning square included.
    for (int i : {0, 10, 19})
        EXPECT_TRUE(ColourNear(designPixel(frame, 200.f + i * 20.f, 240), 0, 255, 0)) << i;
    EXPECT_TRUE(ColourNear(designPixel(frame, 210, 240), 40, 40, 60));
    // The animation ended on its last frame.
    EXPECT_TRUE(ColourNear(designPixel(frame, 700, 400), 255, 255, 255));
    // Layer, picture, batch and animated sprite: four calls.
    EXPECT_EQ(CCDirector::sharedDirector()->getDrawCallsOfLastFrame(), 4u);

    FILE* f = std::fopen(shot.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::vector<unsigned char> bytes(1 << 20);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
    CCImage written;
    ASSERT_TRUE(written.initWithImageData(bytes.data(), int(bytes.size())));
    EXPECT_EQ(written.getWidth(), 1000);
    EXPECT_EQ(written.getHeight(), 700);
}
