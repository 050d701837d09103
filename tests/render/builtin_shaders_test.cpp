// The engine's built-in programs, each drawing a sprite of a known texture and tint: every
// program builds and makes its colour from the inputs it promises. Nodes made before the GL
// context existed take the default program when they are first drawn.
#include <gtest/gtest.h>

#include "render/render_support.h"
#include "scene/CCGLProgram.h"
#include "scene/CCImage.h"
#include "scene/CCLayerColor.h"
#include "scene/CCScene.h"
#include "scene/CCShaderCache.h"
#include "scene/CCSprite.h"
#include "scene/CCSpriteBatchNode.h"
#include "scene/CCTexture2D.h"

using namespace scenegraph;
using render_test::ColourNear;
using render_test::RenderTest;

namespace {

CCGLProgram* const kNoProgram = nullptr;

TEST_F(RenderTest, EveryBuiltInProgramMakesItsColourFromItsInputs) {
    // texture (200, 100, 50), vertex tint (128, 255, 255), u_color (0.5, 1, 1, 1)
    CCTexture2D* texture = solidTexture(8, 8, ccc4(200, 100, 50, 255));
    struct Case {
        const char* key;
        int r, g, b;
    } cases[] = {
        {kCCShader_PositionTextureColor, 100, 100, 50},  // texture times tint
        {kCCShader_PositionTextureColorAlphaTest, 100, 100, 50},
        {kCCShader_PositionColor, 128, 255, 255},           // the tint alone
        {kCCShader_PositionTexture, 200, 100, 50},          // the texture alone
        {kCCShader_PositionTexture_uColor, 100, 100, 50},   // texture times u_color
        {kCCShader_PositionTextureA8Color, 128, 255, 255},  // the tint, the texture's alpha
        {kCCShader_Position_uColor, 128, 255, 255},         // u_color alone
    };
    CCScene* scene = CCScene::create();
    scene->addChild(CCLayerColor::create(ccc4(0, 0, 0, 255)));
    CCShaderCache* cache = CCShaderCache::sharedShaderCache();
    float x = 50;
    for (const Case& c : cases) {
        CCGLProgram* program = cache->programForKey(c.key);
        ASSERT_NE(program, nullptr) << c.key;
        ASSERT_TRUE(program->isLinked()) << c.key;
        program->use();
        int colour = program->getUniformLocationForName(kCCUniformColor_s);
        if (colour >= 0) program->setUniformLocationWith4f(colour, 0.5f, 1, 1, 1);
        int alpha = program->getUniformLocationForName(kCCUniformAlphaTestValue);
        if (alpha >= 0) program->setUniformLocationWith1f(alpha, 0.5f);
        CCSprite* sprite = CCSprite::createWithTexture(texture);
        sprite->setScale(8);
        sprite->setPosition(ccp(x, 240));
        sprite->setColor(ccc3(128, 255, 255));
        sprite->setShaderProgram(program);
        scene->addChild(sprite);
        x += 100;
    }
    CCImage* frame = runScene(scene);
    x = 50;
    for (const Case& c : cases) {
        EXPECT_TRUE(ColourNear(designPixel(frame, x, 240), c.r, c.g, c.b)) << c.key;
        x += 100;
    }

    // the alpha test discards what is not more opaque than its value
    CCGLProgram* alphaTest = cache->programForKey(kCCShader_PositionTextureColorAlphaTest);
    alphaTest->use();
    alphaTest->setUniformLocationWith1f(
        alphaTest->getUniformLocationForName(kCCUniformAlphaTestValue), 1.0f);
    frame = nextFrame();
    EXPECT_TRUE(ColourNear(designPixel(frame, 150, 240), 0, 0, 0));
}

TEST_F(RenderTest, NodesWithoutProgramTakeTheDefaultWhenDrawn) {
    CCTexture2D* texture = solidTexture(8, 8, ccc4(0, 200, 0, 255));
    CCScene* scene = CCScene::create();
    CCLayerColor* background = CCLayerColor::create(ccc4(0, 0, 120, 255));
    CCSprite* sprite = CCSprite::createWithTexture(texture);
    CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(texture, 4);
    CCSprite* batched = CCSprite::createWithTexture(texture);
    batch->addChild(batched);
    // as when they were made before the GL context existed
    for (CCNode* node : {static_cast<CCNode*>(background), static_cast<CCNode*>(sprite),
                         static_cast<CCNode*>(batch)})
        node->setShaderProgram(kNoProgram);
    sprite->setScale(8);
    sprite->setPosition(ccp(200, 240));
    batched->setScale(8);
    batched->setPosition(ccp(600, 240));
    scene->addChild(background);
    scene->addChild(sprite);
    scene->addChild(batch);
    CCImage* frame = runScene(scene);
    EXPECT_TRUE(ColourNear(designPixel(frame, 400, 400), 0, 0, 120)) << "the colour layer";
    EXPECT_TRUE(ColourNear(designPixel(frame, 200, 240), 0, 200, 0)) << "the sprite";
    EXPECT_TRUE(ColourNear(designPixel(frame, 600, 240), 0, 200, 0)) << "the batch";
    CCShaderCache* cache = CCShaderCache::sharedShaderCache();
    EXPECT_EQ(background->getShaderProgram(), cache->programForKey(kCCShader_PositionColor));
    EXPECT_EQ(sprite->getShaderProgram(), cache->programForKey(kCCShader_PositionTextureColor));
    EXPECT_EQ(batch->getShaderProgram(), cache->programForKey(kCCShader_PositionTextureColor));
}

}  // namespace
