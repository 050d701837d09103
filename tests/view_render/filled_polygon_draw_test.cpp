// The filled-polygon node drawn over a sprite of the same texture: the covered part is
// darkened, the rest untouched, in one draw call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/render_support.h"
#include "scene/CCDirector.h"
#include "scene/CCImage.h"
#include "scene/CCLayerColor.h"
#include "scene/CCScene.h"
#include "scene/CCSprite.h"
#include "view/filled_polygon.h"

using namespace scenegraph;
using render_test::ColourNear;
using render_test::RenderTest;

namespace {

class FilledPolygonDraw : public RenderTest {};

TEST_F(FilledPolygonDraw, DarkensTheCoveredPartOfItsSpriteInOneCall) {
    CCTexture2D* texture = solidTexture(64, 64, ccColor4B{255, 255, 255, 255});
    CCScene* scene = CCScene::create();
    scene->addChild(CCLayerColor::create(ccColor4B{0, 0, 255, 255}));
    // the sprite shows the 32 x 32 middle of the texture, twice as large
    CCSprite* sprite = CCSprite::createWithTexture(texture, CCRect(16, 16, 32, 32));
    sprite->setPosition(ccp(400, 240));
    sprite->setScale(2);
    scene->addChild(sprite);
    PRFilledPolygon* polygon = PRFilledPolygon::create();
    ASSERT_NE(polygon, nullptr);
    polygon->setTexture(texture);
    polygon->setColor(ccColor4B{0, 0, 0, 128});
    sprite->addChild(polygon);
    // the right half of the shown rectangle, in texture space (y down)
    polygon->setPoints(std::vector<ccVertex2F>{{32, 16}, {48, 16}, {48, 48}, {32, 48}},
                       CCRect(16, 16, 32, 32));

    CCImage* frame = runScene(scene, 2);
    ASSERT_NE(frame, nullptr);
    frame->saveToPNG((std::string(GLEAMIX_BUILD_DIR) + "/view_polygon.png").c_str());
    EXPECT_TRUE(ColourNear(designPixel(frame, 380, 240), 255, 255, 255)) << "left half";
    EXPECT_TRUE(ColourNear(designPixel(frame, 420, 260), 127, 127, 127, 4)) << "right half";
    EXPECT_TRUE(ColourNear(designPixel(frame, 460, 240), 0, 0, 255)) << "beside the sprite";
    // background, sprite, polygon
    EXPECT_EQ(CCDirector::sharedDirector()->getDrawCallsOfLastFrame(), 3u);

    polygon->setPoints(std::vector<ccVertex2F>(), CCRect(16, 16, 32, 32));
    frame = nextFrame();
    EXPECT_TRUE(ColourNear(designPixel(frame, 420, 260), 255, 255, 255)) << "cleared";
    EXPECT_EQ(CCDirector::sharedDirector()->getDrawCallsOfLastFrame(), 2u);
}

}  // namespace
