/*
 * Checks the vertex data that sprites, batches and atlases build, and the frames an animation puts
 * on a sprite, by reading quads in memory instead of drawing. The fixture makes a fresh 128 x 64
 * premultiplied texture for each case, so an expected texture coordinate is a texel position
 * divided by 128 or 64. Sprite setters rebuild the quad at once, so cases read it straight after a
 * change. A batch works differently: its quads are written when updateQuads() runs, and they hold
 * positions moved into the batch's space.
 */
#include <gtest/gtest.h>

#include "scene/CCAnimate.h"
#include "scene/CCAnimation.h"
#include "scene/CCSprite.h"
#include "scene/CCSpriteBatchNode.h"
#include "scene/CCSpriteFrame.h"
#include "scene/CCTexture2D.h"
#include "scene/CCTextureAtlas.h"

using namespace scenegraph;

namespace {

// A blank 128 x 64 texture (no GL needed).
class SpriteTest : public testing::Test {
protected:
    // The last argument marks the pixels as premultiplied, which the opacity case relies on. If
    // the assertion fails, gtest skips the test body but still runs TearDown(), so the texture is
    // released either way.
    void SetUp() override {
        std::vector<unsigned char> pixels(128 * 64 * 4, 255);
        texture = new CCTexture2D();
        ASSERT_TRUE(texture->initWithData(pixels.data(), 128, 64, true));
    }
    void TearDown() override { texture->release(); }

    // The corner name is streamed into the failure message, because a failure in here reports the
    // helper's line and not the caller's.
    static void ExpectTex(const ccV3F_C4B_T2F& v, float u, float t, const char* corner) {
        EXPECT_FLOAT_EQ(v.texCoords.u, u) << corner;
        EXPECT_FLOAT_EQ(v.texCoords.v, t) << corner;
    }
    // Uses a fixed tolerance because transformed positions may carry rounding, and a relative
    // comparison against 0 would reject even a tiny residue.
    static void ExpectPos(const ccV3F_C4B_T2F& v, float x, float y, const char* corner) {
        EXPECT_NEAR(v.vertices.x, x, 1e-4) << corner;
        EXPECT_NEAR(v.vertices.y, y, 1e-4) << corner;
    }

    CCTexture2D* texture = nullptr;
};

}  // namespace

TEST_F(SpriteTest, WholeTextureAndRectangle) {
    CCSprite* whole = CCSprite::createWithTexture(texture);
    ASSERT_NE(whole, nullptr);
    EXPECT_FLOAT_EQ(whole->getContentSize().width, 128);
    EXPECT_FLOAT_EQ(whole->getContentSize().height, 64);

    // Columns 32 to 96 of 128 give u 0.25 to 0.75, and rows 16 to 48 of 64 give v 0.25 to 0.75.
    CCSprite* part = CCSprite::createWithTexture(texture, CCRect(32, 16, 64, 32));
    const ccV3F_C4B_T2F_Quad& q = part->getQuad();
    EXPECT_FLOAT_EQ(part->getContentSize().width, 64);
    // v counts from the top of the picture.
    ExpectTex(q.tl, 0.25f, 0.25f, "tl");
    ExpectTex(q.br, 0.75f, 0.75f, "br");
    // Positions start at (0, 0) wherever the rectangle lies in the texture. They run upwards while
    // v runs downwards, so the top corners have the larger y and the smaller v.
    ExpectPos(q.bl, 0, 0, "bl");
    ExpectPos(q.tr, 64, 32, "tr");
}

TEST_F(SpriteTest, FlipsSwapTextureCoordinates) {
    CCSprite* s = CCSprite::createWithTexture(texture, CCRect(0, 0, 64, 32));
    s->setFlipX(true);
    // Unflipped, bl is (0, 0.5) and tr is (0.5, 0). Flipping x swaps u alone, giving (0.5, 0.5)
    // and (0, 0).
    ExpectTex(s->getQuad().bl, 0.5f, 0.5f, "bl flipX");
    ExpectTex(s->getQuad().tr, 0.0f, 0.0f, "tr flipX");
    // The x flip has to be undone first, or both flips would combine and bl would be (0.5, 0)
    // instead of (0, 0).
    s->setFlipX(false);
    s->setFlipY(true);
    ExpectTex(s->getQuad().bl, 0.0f, 0.0f, "bl flipY");
    ExpectTex(s->getQuad().tr, 0.5f, 0.5f, "tr flipY");
}

TEST_F(SpriteTest, RotatedRectangleRunsDownTheTexture) {
    // A 32 x 16 picture stored turned: it covers 16 x 32 texels at (64, 0).
    CCSprite* s = CCSprite::createWithTexture(texture, CCRect(0, 0, 1, 1));
    // The rectangle keeps the picture's upright size, 32 x 16, and the flag says that its sides
    // are exchanged in the texture. That gives u from 64/128 to 80/128 and v from 0 to 32/64.
    s->setTextureRect(CCRect(64, 0, 32, 16), true, CCSize(32, 16));
    EXPECT_TRUE(s->isTextureRectRotated());
    const ccV3F_C4B_T2F_Quad& q = s->getQuad();
    // The picture's bottom edge, bl to br, lies along the left side of the stored area: u stays
    // 0.5 while v goes from 0 to 0.5.
    ExpectTex(q.bl, 0.5f, 0.0f, "bl");
    ExpectTex(q.br, 0.5f, 0.5f, "br");
    ExpectTex(q.tl, 0.625f, 0.0f, "tl");
    ExpectTex(q.tr, 0.625f, 0.5f, "tr");
    // Turning affects texture coordinates alone; on screen the sprite is still 32 wide and 16
    // high.
    ExpectPos(q.tr, 32, 16, "tr");
}

TEST_F(SpriteTest, FlipsOfPlainAndRotatedRectanglesReverseThePicturesOwnAxes) {
    // Plain: 32 x 16 at (64, 0), texture u 0.5 to 0.75, v 0 to 0.25. Rotated: the same
    // picture stored turned, covering u 0.5 to 0.625 and v 0 to 0.5.
    struct Corners {
        // Each pair is u, then v.
        float bl[2], br[2], tl[2], tr[2];
    };
    struct Case {
        bool rotated, flipX, flipY;
        Corners tex;
    } cases[] = {
        {false, false, false, {{0.5f, 0.25f}, {0.75f, 0.25f}, {0.5f, 0}, {0.75f, 0}}},
        {false, true, false, {{0.75f, 0.25f}, {0.5f, 0.25f}, {0.75f, 0}, {0.5f, 0}}},
        {false, false, true, {{0.5f, 0}, {0.75f, 0}, {0.5f, 0.25f}, {0.75f, 0.25f}}},
        {false, true, true, {{0.75f, 0}, {0.5f, 0}, {0.75f, 0.25f}, {0.5f, 0.25f}}},
        {true, false, false, {{0.5f, 0}, {0.5f, 0.5f}, {0.625f, 0}, {0.625f, 0.5f}}},
        {true, true, false, {{0.5f, 0.5f}, {0.5f, 0}, {0.625f, 0.5f}, {0.625f, 0}}},
        {true, false, true, {{0.625f, 0}, {0.625f, 0.5f}, {0.5f, 0}, {0.5f, 0.5f}}},
        {true, true, true, {{0.625f, 0.5f}, {0.625f, 0}, {0.5f, 0.5f}, {0.5f, 0}}},
    };
    // In the rotated rows flipX exchanges v and flipY exchanges u, because the picture's x axis
    // runs along v. For example, bl goes from (0.5, 0) to (0.5, 0.5) with flipX, and to (0.625, 0)
    // with flipY.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "rotated " << c.rotated << " flipX " << c.flipX << " flipY " << c.flipY);
        CCSprite* s = CCSprite::createWithTexture(texture, CCRect(0, 0, 1, 1));
        // The flips are set before the rectangle, so setTextureRect() has to apply flips the
        // sprite already holds. FlipsSwapTextureCoordinates covers the other order.
        s->setFlipX(c.flipX);
        s->setFlipY(c.flipY);
        s->setTextureRect(CCRect(64, 0, 32, 16), c.rotated, CCSize(32, 16));
        const ccV3F_C4B_T2F_Quad& q = s->getQuad();
        ExpectTex(q.bl, c.tex.bl[0], c.tex.bl[1], "bl");
        ExpectTex(q.br, c.tex.br[0], c.tex.br[1], "br");
        ExpectTex(q.tl, c.tex.tl[0], c.tex.tl[1], "tl");
        ExpectTex(q.tr, c.tex.tr[0], c.tex.tr[1], "tr");
    }
}

TEST_F(SpriteTest, OpacityAndColourAreVertexColours) {
    CCSprite* s = CCSprite::createWithTexture(texture);
    EXPECT_TRUE(s->isOpacityModifyRGB());  // premultiplied texture
    EXPECT_EQ(s->getBlendFunc().src, 1u);  // ONE
    s->setColor(ccc3(200, 100, 50));
    s->setOpacity(0);
    EXPECT_EQ(s->getOpacity(), 0);
    // The sprite keeps the colour as it was set, apart from the scaled vertex colour. Without
    // that, raising the opacity from 0 back to 255 below could not bring back 200 and 100.
    EXPECT_EQ(s->getColor().r, 200);
    const ccColor4B& c = s->getQuad().tl.colors;
    EXPECT_EQ(c.a, 0);
    EXPECT_EQ(c.r, 0);  // premultiplied by opacity
    s->setOpacity(255);
    EXPECT_EQ(s->getQuad().br.colors.r, 200);
    EXPECT_EQ(s->getQuad().br.colors.g, 100);

    CCTexture2D* straight = new CCTexture2D();
    unsigned char px[4] = {1, 2, 3, 4};
    straight->initWithData(px, 1, 1, false);
    CCSprite* t = CCSprite::createWithTexture(straight);
    straight->release();
    EXPECT_FALSE(t->isOpacityModifyRGB());
    EXPECT_EQ(t->getBlendFunc().src, 0x0302u);  // SRC_ALPHA
    t->setColor(ccc3(200, 100, 50));
    t->setOpacity(10);
    // With straight alpha the opacity goes into the alpha byte alone. Scaling red as well would
    // give about 200 * 10 / 255, or 7.
    EXPECT_EQ(t->getQuad().tl.colors.r, 200);
    EXPECT_EQ(t->getQuad().tl.colors.a, 10);
}

TEST_F(SpriteTest, BatchWritesQuadsInDrawingOrderInItsOwnSpace) {
    CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(texture, 4);
    ASSERT_NE(batch, nullptr);
    CCSprite* a = CCSprite::createWithTexture(texture, CCRect(0, 0, 10, 10));
    CCSprite* b = CCSprite::createWithTexture(texture, CCRect(0, 0, 10, 10));
    CCSprite* hidden = CCSprite::createWithTexture(texture, CCRect(0, 0, 10, 10));
    CCSprite* child = CCSprite::createWithTexture(texture, CCRect(0, 0, 4, 4));
    // The anchor is left at the middle, so this 10 x 10 sprite covers 95 to 105 on both axes. The
    // next one, scaled by 2 around (200, 50), covers 190 to 210 and 40 to 60.
    a->setPosition(ccp(100, 100));
    b->setPosition(ccp(200, 50));
    b->setScale(2);
    hidden->setVisible(false);
    child->setAnchorPoint(ccp(0, 0));
    child->setPosition(ccp(1, 1));  // in a's space: a's corner is at (95, 95)
    // Added out of z order on purpose: the quads must follow z, not the order of these calls.
    batch->addChild(b, 1);
    batch->addChild(a, 0);
    batch->addChild(hidden, 2);
    // The parent is already in the batch, so the child joins it through this call, without being
    // added to the batch itself.
    a->addChild(child, -1);
    EXPECT_EQ(a->getBatchNode(), batch);
    EXPECT_EQ(child->getBatchNode(), batch);

    // Returns the number of quads written. The invisible sprite takes no slot, hence 3 for four
    // sprites.
    ASSERT_EQ(batch->updateQuads(), 3u);
    ccV3F_C4B_T2F_Quad* quads = batch->getTextureAtlas()->getQuads();
    // child (z -1 under a), a, then b.
    ExpectPos(quads[0].bl, 96, 96, "child bl");
    ExpectPos(quads[1].bl, 95, 95, "a bl");
    ExpectPos(quads[1].tr, 105, 105, "a tr");
    ExpectPos(quads[2].bl, 190, 40, "b bl");
    ExpectPos(quads[2].tr, 210, 60, "b tr");
    EXPECT_EQ(child->getAtlasIndex(), 0u);
    EXPECT_EQ(b->getAtlasIndex(), 2u);

    batch->removeChild(a, true);
    EXPECT_EQ(a->getBatchNode(), nullptr);
    EXPECT_EQ(child->getBatchNode(), nullptr);  // left with its parent
    // Only b still draws; the hidden sprite remains a child but adds no quad.
    EXPECT_EQ(batch->updateQuads(), 1u);

    // A sprite's own child leaves the batch when it is taken off its parent.
    CCSprite* parent = CCSprite::createWithTexture(texture);
    CCSprite* kid = CCSprite::createWithTexture(texture);
    // Here the child is attached before its parent joins, so adding the parent has to bring its
    // existing children into the batch too.
    parent->addChild(kid);
    batch->addChild(parent);
    EXPECT_EQ(kid->getBatchNode(), batch);
    // Holds a reference so that the sprite can still be asked for its batch after its parent has
    // let go of it.
    kid->retain();
    parent->removeChild(kid, true);
    EXPECT_EQ(kid->getBatchNode(), nullptr);
    kid->release();
}

TEST_F(SpriteTest, BatchRefusesNodesThatAreNotSprites) {
    CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(texture);
    testing::internal::CaptureStdout();
    batch->addChild(CCNode::create());
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(batch->getChildrenCount(), 0u);
    EXPECT_NE(log.find("takes only sprites"), std::string::npos);
}

TEST_F(SpriteTest, AtlasGrowsAndChecksIndices) {
    CCTextureAtlas* atlas = CCTextureAtlas::createWithTexture(texture, 2);
    ccV3F_C4B_T2F_Quad q;
    for (int i = 0; i < 5; ++i) {
        // Marks each quad with its insertion number, so that a later shift can be seen.
        q.tl.vertices.x = float(i);
        atlas->insertQuad(&q, atlas->getTotalQuads());
    }
    EXPECT_EQ(atlas->getTotalQuads(), 5u);
    EXPECT_GE(atlas->getCapacity(), 5u);
    testing::internal::CaptureStdout();
    // With five quads the valid indices are 0 to 4. Updating at 5 is one past the end, and
    // inserting at 7 would leave a gap; both must leave the count unchanged.
    atlas->updateQuad(&q, 5);
    atlas->insertQuad(&q, 7);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(atlas->getTotalQuads(), 5u);
    atlas->removeQuadAtIndex(0);
    // Removing the first quad moves the others down, so the one marked 1 is now at index 0.
    EXPECT_FLOAT_EQ(atlas->getQuads()[0].tl.vertices.x, 1.f);
}

TEST_F(SpriteTest, AnimateShowsEachFrameInTurnAndRestores) {
    CCAnimation* animation = CCAnimation::create();
    for (int i = 0; i < 4; ++i)
        animation->addSpriteFrameWithTexture(texture, CCRect(float(i * 32), 0, 32, 32));
    animation->setDelayPerUnit(0.1f);
    animation->setRestoreOriginalFrame(true);
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.4f);

    // Starts at y 32, which no animation frame uses, so the check after stop() can tell the
    // original frame from any of them.
    CCSprite* s = CCSprite::createWithTexture(texture, CCRect(0, 32, 16, 16));
    CCAnimate* animate = CCAnimate::create(animation);
    ASSERT_NE(animate, nullptr);
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.4f);
    animate->startWithTarget(s);
    // The steps add up to 0, 0.05, 0.11, 0.21 and 0.41 seconds. At 0.1 per frame these fall in
    // frames 0, 0, 1, 2 and past the end, where the last frame stays. The sums avoid exact frame
    // limits, where float rounding could pick either side.
    struct Step {
        float dt;
        float expectedX;
    } steps[] = {{0.f, 0}, {0.05f, 0}, {0.06f, 32}, {0.1f, 64}, {0.2f, 96}};
    for (const Step& st : steps) {
        animate->step(st.dt);
        EXPECT_FLOAT_EQ(s->getTextureRect().origin.x, st.expectedX) << "after +" << st.dt;
    }
    EXPECT_TRUE(animate->isDone());
    // Restoring the original frame is left to stop(); reaching the end of the animation still
    // shows the last frame.
    animate->stop();
    EXPECT_FLOAT_EQ(s->getTextureRect().origin.y, 32);  // the original frame is back
}

TEST_F(SpriteTest, AnimateOnAnotherNodeDoesNothing) {
    CCAnimation* animation = CCAnimation::create();
    animation->addSpriteFrameWithTexture(texture, CCRect(0, 0, 8, 8));
    CCAnimate* animate = CCAnimate::create(animation);
    CCNode* node = CCNode::create();
    testing::internal::CaptureStdout();
    animate->startWithTarget(node);
    // Stepping after the refused start must be harmless too, as a caller may go on driving the
    // action.
    animate->step(0);
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("animate needs a sprite"), std::string::npos);
    EXPECT_EQ(CCAnimate::create(nullptr), nullptr);
}
