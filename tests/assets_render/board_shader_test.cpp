// The board's shaders from assets.zpk, compiled by the engine and drawn over the real ring
// and halo pictures: the decay clock sweeps clockwise from twelve o'clock by the angle its
// "interval" gives, and the chain glow takes the light colour written in front of it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <memory>
#include <string>

#include "data/shader_source.h"
#include "data/zpk_container.h"
#include "render/render_support.h"
#include "scene/CCDirector.h"
#include "scene/CCGLProgram.h"
#include "scene/CCImage.h"
#include "scene/CCLayerColor.h"
#include "scene/CCScene.h"
#include "scene/CCSprite.h"
#include "scene/CCTexture2D.h"

using namespace scenegraph;
using render_test::RenderTest;

namespace {

std::string Asset(const std::string& name) {
    uint32_t length = 0;
    std::unique_ptr<uint8_t[]> bytes(ZPK_ReadAsset(name.c_str(), &length, 1));
    return bytes ? std::string(reinterpret_cast<char*>(bytes.get()), length) : std::string();
}

// The expanded source the game compiles, empty when it cannot be loaded.
std::string ShaderSource(const char* name, int kind) {
    uint32_t length = 0;
    std::unique_ptr<char[]> source(SHD_LoadSource(name, &length, kind));
    return source ? std::string(source.get(), length) : std::string();
}

CCGLProgram* BoardProgram(const std::string& name, const std::string& fragmentPrefix = "") {
    std::string vertex = ShaderSource(name.c_str(), SHD_VERTEX);
    std::string fragment = fragmentPrefix + ShaderSource(name.c_str(), SHD_FRAGMENT);
    auto* program = new CCGLProgram();
    program->autorelease();
    if (!program->initWithVertexShaderByteArray(vertex.c_str(), fragment.c_str())) return nullptr;
    program->addAttribute("a_position", 0);
    program->addAttribute("a_texCoord", 2);
    if (!program->link()) return nullptr;
    program->updateUniforms();
    return program;
}

struct Entry {
    std::string file;
    int x, y, w, h, ox, oy, sw, sh;
};

// One "normal" entry of the sprite list, read straight from its text.
Entry FindEntry(const std::string& name) {
    std::string list = Asset("xdesc/spritelist.zcd");
    size_t at = list.find("\n$" + name + ": {\"", list.find("[normal]"));
    Entry e{};
    if (at == std::string::npos) return e;
    size_t q = list.find('"', at) + 1, q2 = list.find('"', q);
    e.file = list.substr(q, q2 - q);
    char rotated[8];
    std::sscanf(list.c_str() + q2 + 1, ", %d, %d, %d, %d, %7[a-z], %d, %d, %d, %d", &e.x, &e.y,
                &e.w, &e.h, rotated, &e.ox, &e.oy, &e.sw, &e.sh);
    return e;
}

CCTexture2D* Texture(const std::string& file) {
    std::string png = Asset("sprites/" + file + ".png");
    auto* image = new CCImage();
    image->autorelease();
    if (!image->initWithImageData(png.data(), static_cast<int>(png.size()))) return nullptr;
    auto* texture = new CCTexture2D();
    texture->autorelease();
    return texture->initWithImage(image) ? texture : nullptr;
}

class BoardShaderTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(render_test::OpenBuiltContainer());
        setFrame(800, 480);
    }

    // A scene with a plain background and the entry's sprite at the centre, scaled.
    CCSprite* Place(CCScene* scene, const Entry& e, CCTexture2D* texture, float scale,
                    ccColor4B background) {
        scene->addChild(CCLayerColor::create(background));
        CCSprite* sprite = CCSprite::createWithTexture(texture, CCRectMake(e.x, e.y, e.w, e.h));
        sprite->setAnchorPoint(
            ccp((e.sw / 2.0f - e.ox) / e.w, (e.sh / 2.0f - (e.sh - e.oy - e.h)) / e.h));
        sprite->setPosition(ccp(400, 240));
        sprite->setScale(scale);
        sprite->setBlendFunc({0x0302, 0x0303});
        scene->addChild(sprite);
        return sprite;
    }
};

TEST_F(BoardShaderTest, DecayClockShadesTheSweptPartOfTheRing) {
    CCGLProgram* program = BoardProgram("obj_smile");
    ASSERT_NE(program, nullptr) << "obj_smile does not compile or link";
    Entry ring = FindEntry("spr_smask_5");
    ASSERT_FALSE(ring.file.empty());
    CCTexture2D* texture = Texture(ring.file);
    ASSERT_NE(texture, nullptr);
    const float texW = texture->getPixelsWide(), texH = texture->getPixelsHigh();
    CCScene* scene = CCScene::create();
    CCSprite* timer = Place(scene, ring, texture, 4, ccc4(255, 255, 255, 255));
    timer->setOpacity(0);  // the game's timer is invisible but for its clock
    timer->setShaderProgram(program);
    program->use();
    program->setUniformLocationWith2f(program->getUniformLocationForName("imcenter"),
                                      (ring.sw / 2.0f + ring.x - ring.ox) / texW,
                                      (ring.sh / 2.0f + ring.y - ring.oy) / texH);
    // a quarter turn swept: twelve to three o'clock
    program->setUniformLocationWith2f(program->getUniformLocationForName("interval"),
                                      float(M_PI / 2), 0);
    CCImage* frame = runScene(scene);
    const float r = 21 * 4;        // the middle of the ring (radii 19 to 23 units) at scale 4
    auto at = [&](double clock) {  // a point of the ring at an hour angle (degrees from 12)
        double a = clock * M_PI / 180;
        return designPixel(frame, 400 + r * std::sin(a), 240 + r * std::cos(a));
    };
    render_test::Rgba swept = at(45), before = at(135), left = at(270), right = at(315);
    EXPECT_LT(swept.r, 200) << "the swept quarter is shaded";
    EXPECT_TRUE(render_test::ColourNear(before, 255, 255, 255, 6)) << "not yet swept";
    EXPECT_TRUE(render_test::ColourNear(left, 255, 255, 255, 6));
    EXPECT_TRUE(render_test::ColourNear(right, 255, 255, 255, 6));
    EXPECT_TRUE(render_test::ColourNear(designPixel(frame, 400, 240), 255, 255, 255, 3))
        << "the face inside the ring is never shaded";

    // no clock at all (a happy smile under block)
    program->use();
    program->setUniformLocationWith2f(program->getUniformLocationForName("interval"), 0, 0);
    frame = nextFrame();
    render_test::Rgba still =
        designPixel(frame, 400 + r * std::sin(M_PI / 4), 240 + r * std::cos(M_PI / 4));
    EXPECT_TRUE(render_test::ColourNear(still, 255, 255, 255, 6));
}

TEST_F(BoardShaderTest, ChainGlowTakesTheLightColour) {
    CCGLProgram* program =
        BoardProgram("obj_chain", "#define light_color 1.0000, 0.5000, 0.2000\n");
    ASSERT_NE(program, nullptr) << "obj_chain does not compile or link";
    Entry halo = FindEntry("spr_chain_m");
    ASSERT_FALSE(halo.file.empty());
    CCTexture2D* texture = Texture(halo.file);
    ASSERT_NE(texture, nullptr);
    CCScene* scene = CCScene::create();
    CCSprite* marker = Place(scene, halo, texture, 2, ccc4(0, 0, 0, 255));
    marker->setShaderProgram(program);
    CCImage* frame = runScene(scene, 3);
    // the brightest ring of the halo lies at about 0.84 of its radius
    render_test::Rgba glow = designPixel(frame, 400 + 2 * 0.84 * halo.sw / 2, 240);
    EXPECT_GT(glow.r, 120);
    EXPECT_GT(glow.r, glow.g);
    EXPECT_GT(glow.g, glow.b);
    render_test::Rgba centre = designPixel(frame, 400, 240);
    EXPECT_LT(centre.r, 30) << "the halo is open in the middle, where the face sits";
}

}  // namespace
