/*
 * Builds small scenes, draws them in a real OpenGL window and reads the captured frames back, to
 * check sprite pixels, letterboxing, draw-call counts, shader failures and the caches that skip
 * repeated GL calls. A test makes textures and nodes, hands the scene to the fixture's runScene,
 * and samples the returned image with designPixel in design points or with pixel in window pixels
 * counted from the top. The director, the view and the counters of uniform uploads and state calls
 * outlive a single test. The tests therefore measure uploads as a difference from an earlier
 * reading, and reset the state calls before counting them.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "render/render_support.h"
#include "scene/CCDirector.h"
#include "scene/CCGLProgram.h"
#include "scene/CCImage.h"
#include "scene/CCLayerColor.h"
#include "scene/CCScene.h"
#include "scene/CCShaderCache.h"
#include "scene/CCSprite.h"
#include "scene/CCSpriteBatchNode.h"
#include "scene/CCTexture2D.h"
#include "scene/ccGLStateCache.h"
#include "scene/ccRenderFrame.h"

using namespace scenegraph;
using render_test::ColourNear;
using render_test::RenderTest;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// Decodes a file from the fixture folder into an autoreleased texture, so a node has to hold it if
// it is to last. Null means the bytes did not decode. Nothing is sent to GL here, which the first
// test relies on when it expects the texture not to be uploaded yet.
CCTexture2D* TextureFromFixture(const char* name) {
    std::ifstream in(std::string(GLEAMIX_SOURCE_DIR) + "/tests/render_headless/data/" + name,
                     std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    CCImage image;
    if (!image.initWithImageData(bytes.data(), int(bytes.size()))) return nullptr;
    CCTexture2D* texture = new CCTexture2D();
    texture->initWithImage(&image);
    texture->autorelease();
    return texture;
}

// A shader that paints everything one colour, whatever the vertex colour says.
CCGLProgram* FlatProgram(const char* colour) {
    // The argument is pasted into the source as it stands, so it has to be a complete GLSL
    // expression such as vec4(0.0, 1.0, 0.0, 1.0).
    std::string fragment = std::string("void main() { gl_FragColor = ") + colour + "; }";
    CCGLProgram* program = new CCGLProgram();
    program->autorelease();
    // Linking is tried only when both shaders compiled. The program is already autoreleased, so
    // the early return does not leak it.
    if (!program->initWithVertexShaderByteArray(
            "attribute vec4 a_position;\n"
            "void main() { gl_Position = CC_MVPMatrix * a_position; }",
            fragment.c_str()) ||
        !program->link())
        return nullptr;
    // Uniform locations exist only in a linked program, so this has to follow link().
    program->updateUniforms();
    return program;
}

}  // namespace

TEST_F(RenderTest, SpriteFromPngDrawsItsPixelsWhereItStands) {
    CCTexture2D* texture = TextureFromFixture("redblue64x32.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_FALSE(texture->isUploaded());  // uploaded on first draw
    CCScene* scene = CCScene::create();
    CCSprite* sprite = CCSprite::createWithTexture(texture);
    // Centred here at twice its size, the picture covers x 336 to 464 and y 208 to 272. The
    // samples at 350 and 450 fall in the red and blue halves, while y 300 and x 320 fall just
    // outside.
    sprite->setPosition(ccp(400, 240));
    sprite->setScale(2);  // 128 x 64 points: red on the left, blue on the right
    scene->addChild(sprite);
    CCImage* frame = runScene(scene);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(texture->isUploaded());
    EXPECT_TRUE(ColourNear(designPixel(frame, 350, 240), 255, 0, 0));
    EXPECT_TRUE(ColourNear(designPixel(frame, 450, 240), 0, 0, 255));
    EXPECT_TRUE(ColourNear(designPixel(frame, 400, 300), 0, 0, 0));  // above it
    EXPECT_TRUE(ColourNear(designPixel(frame, 320, 240), 0, 0, 0));  // left of it
    // The scene has no background layer, so the sprite accounts for the only call.
    EXPECT_EQ(CCDirector::sharedDirector()->getDrawCallsOfLastFrame(), 1u);
}

// Three sprites in one frame, each 64 x 32 points and far enough apart not to overlap. Every
// sample is taken 10 or 20 points from a sprite's centre, so it lies clearly in one half of the
// picture.
TEST_F(RenderTest, FlipColourAndOpacityShowInThePixels) {
    CCTexture2D* texture = TextureFromFixture("redblue64x32.png");
    CCScene* scene = CCScene::create();
    CCSprite* flipped = CCSprite::createWithTexture(texture);
    flipped->setPosition(ccp(200, 240));
    flipped->setFlipX(true);  // blue now on the left
    CCSprite* tinted = CCSprite::createWithTexture(texture);
    tinted->setPosition(ccp(600, 240));
    tinted->setColor(ccc3(0, 255, 0));  // red * green = black, blue * green = black
    CCSprite* faded = CCSprite::createWithTexture(texture);
    faded->setPosition(ccp(400, 100));
    faded->setOpacity(128);
    scene->addChild(flipped);
    scene->addChild(tinted);
    scene->addChild(faded);
    CCImage* frame = runScene(scene);
    EXPECT_TRUE(ColourNear(designPixel(frame, 180, 240), 0, 0, 255));
    EXPECT_TRUE(ColourNear(designPixel(frame, 220, 240), 255, 0, 0));
    EXPECT_TRUE(ColourNear(designPixel(frame, 590, 240), 0, 0, 0));
    // Opacity 128 over the black clear colour leaves 255 * 128 / 255 = 128 of the red half. The
    // wider tolerance of 4 leaves room for rounding in the blend.
    EXPECT_TRUE(ColourNear(designPixel(frame, 390, 100), 128, 0, 0, 4));
}

TEST_F(RenderTest, ShowAllLetterboxesAWiderWindow) {
    // The scale is the smaller of 1000 / 800 and 480 / 480, so it is 1 and the 200 spare pixels
    // are split between the two sides.
    setFrame(1000, 480);  // 100-pixel bars left and right
    EXPECT_FLOAT_EQ(view->getViewPortRect().origin.x, 100);
    CCScene* scene = CCScene::create();
    scene->addChild(CCLayerColor::create(ccc4(255, 255, 255, 255)));
    CCImage* frame = runScene(scene);
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->getWidth(), 1000);
    EXPECT_TRUE(ColourNear(pixel(frame, 50, 240), 0, 0, 0));
    EXPECT_TRUE(ColourNear(pixel(frame, 950, 240), 0, 0, 0));
    // The viewport covers columns 100 to 899, so these two samples lie one pixel inside its edges
    // and would catch a viewport that is shifted or too narrow.
    EXPECT_TRUE(ColourNear(pixel(frame, 101, 240), 255, 255, 255));
    EXPECT_TRUE(ColourNear(pixel(frame, 898, 10), 255, 255, 255));
}

TEST_F(RenderTest, ShowAllLetterboxesATallerWindowAndScales) {
    setFrame(400, 400);  // scale 0.5: 400 x 240, bars of 80 above and below
    CCScene* scene = CCScene::create();
    CCLayerColor* layer =
        CCLayerColor::create(ccc4(0, 255, 0, 255), 400, 240);  // lower-left quarter
    // At scale 0.5 the layer is 200 x 120 pixels. It stands on the bottom bar, so it fills columns
    // 0 to 199 and rows 200 to 319 counted from the top; the samples below use such window rows,
    // not design points.
    scene->addChild(layer);
    CCImage* frame = runScene(scene);
    ASSERT_EQ(frame->getHeight(), 400);
    EXPECT_TRUE(ColourNear(pixel(frame, 100, 40), 0, 0, 0));     // top bar
    EXPECT_TRUE(ColourNear(pixel(frame, 100, 360), 0, 0, 0));    // bottom bar
    EXPECT_TRUE(ColourNear(pixel(frame, 100, 300), 0, 255, 0));  // inside the layer
    EXPECT_TRUE(ColourNear(pixel(frame, 300, 300), 0, 0, 0));    // right of it
    EXPECT_TRUE(ColourNear(pixel(frame, 100, 150), 0, 0, 0));    // above it
}

TEST_F(RenderTest, BatchOfHundredSpritesIsOneDrawCall) {
    CCTexture2D* texture = solidTexture(8, 8, ccc4(255, 255, 0, 255));
    CCScene* scene = CCScene::create();
    CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(texture, 100);
    for (int i = 0; i < 100; ++i) {
        CCSprite* s = CCSprite::createWithTexture(texture);
        // A grid of ten by ten, 80 points apart across and 48 up: sprite 45 stands at (440, 216).
        // The sprites are only 8 points wide, so (80, 48), midway between four of them, stays
        // black.
        s->setPosition(ccp(40.f + (i % 10) * 80.f, 24.f + (i / 10) * 48.f));
        batch->addChild(s);
    }
    scene->addChild(batch);
    CCImage* frame = runScene(scene);
    EXPECT_EQ(CCDirector::sharedDirector()->getDrawCallsOfLastFrame(), 1u);
    for (int i : {0, 9, 45, 90, 99})
        EXPECT_TRUE(ColourNear(designPixel(frame, 40.f + (i % 10) * 80.f, 24.f + (i / 10) * 48.f),
                               255, 255, 0))
            << "sprite " << i;
    EXPECT_TRUE(ColourNear(designPixel(frame, 80, 48), 0, 0, 0));  // between sprites

    // The same sprites on their own cost one call each.
    CCScene* loose = CCScene::create();
    for (int i = 0; i < 100; ++i) {
        CCSprite* s = CCSprite::createWithTexture(texture);
        s->setPosition(ccp(40.f + (i % 10) * 80.f, 24.f + (i / 10) * 48.f));
        loose->addChild(s);
    }
    // The director is already running the first scene, so the second one replaces it instead of
    // going through runScene. The count read afterwards belongs to the last frame alone and does
    // not include the batch's call.
    CCDirector::sharedDirector()->replaceScene(loose);
    nextFrame();
    EXPECT_EQ(CCDirector::sharedDirector()->getDrawCallsOfLastFrame(), 100u);
}

TEST_F(RenderTest, ASpriteOfABatchIsWarnedOnlyForATextureOtherThanTheBatchs) {
    // The main menu swaps its title batch to the other language's atlas and then gives each
    // letter that atlas: the letters follow their batch, which is no fault.
    CCTexture2D* first = solidTexture(8, 8, ccc4(255, 0, 0, 255));
    CCTexture2D* second = solidTexture(8, 8, ccc4(0, 255, 0, 255));
    CCTexture2D* foreign = solidTexture(8, 8, ccc4(0, 0, 255, 255));
    struct Case {
        CCTexture2D* batchTexture;  // the batch's texture when the sprite takes its new one
        CCTexture2D* taken;
        bool warned;
    };
    const Case cases[] = {
        {second, second, false},  // the batch's new texture
        {first, first, false},    // the texture it has already
        {first, foreign, true},   // one the batch does not draw with
    };
    for (const Case& c : cases) {
        CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(first, 4);
        CCSprite* sprite = CCSprite::createWithTexture(first);
        batch->addChild(sprite);
        // The batch changes first, so in the first case the sprite still holds the old texture
        // when it is given the new one. What decides the warning is the batch's texture at that
        // moment, not the one the sprite had before.
        batch->setTexture(c.batchTexture);
        testing::internal::CaptureStdout();
        sprite->setTexture(c.taken);
        const std::string log = testing::internal::GetCapturedStdout();
        // Only the presence of the phrase is compared, so other output does not matter; the
        // captured text is printed when the case fails.
        EXPECT_EQ(log.find("takes another texture") != std::string::npos, c.warned) << log;
    }
}

// The flat program ignores the vertex colour, so green appears only if the node is really drawn.
// Skipping nodes of opacity zero would leave black here, and would break sprites whose shader
// makes its own picture.
TEST_F(RenderTest, SpriteOfOpacityZeroStillDrawsWithItsShader) {
    CCGLProgram* program = FlatProgram("vec4(0.0, 1.0, 0.0, 1.0)");
    ASSERT_NE(program, nullptr);
    CCScene* scene = CCScene::create();
    CCSprite* clock = CCSprite::createWithTexture(solidTexture(32, 32, ccc4(255, 0, 0, 255)));
    clock->setOpacity(0);
    clock->setShaderProgram(program);
    clock->setPosition(ccp(400, 240));
    scene->addChild(clock);
    CCImage* frame = runScene(scene);
    EXPECT_TRUE(ColourNear(designPixel(frame, 400, 240), 0, 255, 0));
}

TEST_F(RenderTest, BrokenShaderLogsItsInfoLogAndTheNodeDrawsNothing) {
    CCGLProgram* broken = new CCGLProgram();
    broken->autorelease();
    // Capturing spans both the compile and the link, so the log holds whatever either step prints.
    // It ends before the expectations, so that their own messages reach the console.
    CaptureStdout();
    bool compiled = broken->initWithVertexShaderByteArray(
        "attribute vec4 a_position;\nvoid main() { gl_Position = CC_MVPMatrix * a_position; }",
        "void main() { gl_FragColor = no_such_thing; }");
    // Linking after a failed compile has to report failure as well, and leave the program marked
    // as not linked.
    bool linked = broken->link();
    std::string log = GetCapturedStdout();
    EXPECT_FALSE(compiled);
    EXPECT_FALSE(linked);
    EXPECT_FALSE(broken->isLinked());
    EXPECT_NE(log.find("zorvane: Error: fragment shader did not compile: "), std::string::npos)
        << log;
    EXPECT_NE(log.find("no_such_thing"), std::string::npos) << log;  // the driver's info log
    EXPECT_FALSE(broken->fragmentShaderLog().empty());

    CCScene* scene = CCScene::create();
    CCSprite* sprite = CCSprite::createWithTexture(solidTexture(32, 32, ccc4(255, 0, 0, 255)));
    sprite->setShaderProgram(broken);
    sprite->setPosition(ccp(400, 240));
    scene->addChild(sprite);
    CCImage* frame = runScene(scene);
    // Black, not the red of the texture: a node with a broken program does not fall back to the
    // default one, and the count below shows that no draw call is made for it.
    EXPECT_TRUE(ColourNear(designPixel(frame, 400, 240), 0, 0, 0));
    EXPECT_EQ(CCDirector::sharedDirector()->getDrawCallsOfLastFrame(), 0u);
}

TEST_F(RenderTest, ProgramThatDoesNotLinkIsLogged) {
    CCGLProgram* program = new CCGLProgram();
    program->autorelease();
    // Both compile, but the fragment reads a varying the vertex shader never writes.
    ASSERT_TRUE(program->initWithVertexShaderByteArray(
        "attribute vec4 a_position;\nvoid main() { gl_Position = a_position; }",
        "varying vec4 v_missing;\nvoid main() { gl_FragColor = v_missing; }"));
    // Started only after the compile has succeeded, so the log holds the link's output alone.
    CaptureStdout();
    bool linked = program->link();
    std::string log = GetCapturedStdout();
    // Whether an unwritten varying is refused depends on the driver. Where it is accepted there is
    // no message to check, so the test is skipped rather than failed.
    if (linked) GTEST_SKIP() << "this driver links an unwritten varying";
    EXPECT_NE(log.find("zorvane: Error: shader program did not link: "), std::string::npos) << log;
}

TEST_F(RenderTest, UniformSettersSkipUnchangedValues) {
    CCGLProgram* program = FlatProgram("vec4(0.0)");
    ASSERT_NE(program, nullptr);
    CCGLProgram* custom = new CCGLProgram();
    custom->autorelease();
    // Both uniforms feed the output colour. A GLSL compiler may drop a uniform that has no effect,
    // and its location would then be -1.
    ASSERT_TRUE(custom->initWithVertexShaderByteArray(
        "attribute vec4 a_position;\nvoid main() { gl_Position = CC_MVPMatrix * a_position; }",
        "uniform vec2 interval;\nuniform vec4 light_color;\n"
        "void main() { gl_FragColor = light_color * interval.x; }"));
    ASSERT_TRUE(custom->link());
    custom->updateUniforms();
    int interval = custom->getUniformLocationForName("interval");
    int light = custom->getUniformLocationForName("light_color");
    ASSERT_GE(interval, 0);
    ASSERT_GE(light, 0);
    EXPECT_EQ(custom->getUniformLocationForName("not_declared"), -1);

    // The counter is shared by all programs and keeps growing, so only the difference from this
    // reading means anything. Of the four calls that follow, the second of each pair repeats its
    // value, which leaves two uploads.
    unsigned long before = CCGLProgram::uniformUploads();
    custom->setUniformLocationWith2f(interval, 0.5f, 1.f);
    custom->setUniformLocationWith2f(interval, 0.5f, 1.f);
    custom->setUniformLocationWith4f(light, 1, 0, 0, 1);
    custom->setUniformLocationWith4f(light, 1, 0, 0, 1);
    EXPECT_EQ(CCGLProgram::uniformUploads() - before, 2u);
    // One changed component is enough to send the whole vector again, which makes the third
    // upload.
    custom->setUniformLocationWith2f(interval, 0.25f, 1.f);
    custom->setUniformLocationWith4f(-1, 1, 1, 1, 1);  // unknown location: nothing
    EXPECT_EQ(CCGLProgram::uniformUploads() - before, 3u);

    // The uniform reached the program: a sprite drawn with it shows light_color * 0.25.
    custom->setUniformLocationWith2f(interval, 1.f, 1.f);
    CCScene* scene = CCScene::create();
    CCSprite* sprite = CCSprite::createWithTexture(solidTexture(32, 32, ccc4(0, 0, 0, 255)));
    sprite->setShaderProgram(custom);
    sprite->setPosition(ccp(400, 240));
    scene->addChild(sprite);
    CCImage* frame = runScene(scene);
    // interval.x is 1 by the time the scene is drawn, so the output is light_color itself, full
    // red, over a texture that is black.
    EXPECT_TRUE(ColourNear(designPixel(frame, 400, 240), 255, 0, 0));
}

TEST_F(RenderTest, StateHelpersSkipRedundantCalls) {
    CCTexture2D* texture = solidTexture(4, 4, ccc4(1, 2, 3, 255));
    // The name is fetched before the counters are reset, so that a bind made while the texture is
    // being created cannot be counted.
    unsigned int name = texture->getName();
    ASSERT_NE(name, 0u);
    // Forgets what earlier tests left bound or enabled. Otherwise the first call of a pair could
    // match the remembered state and be skipped, and the counts would depend on the order of the
    // tests.
    ccGLInvalidateStateCache();
    ccGLResetStateCalls();
    ccGLBindTexture2D(name);
    ccGLBindTexture2D(name);
    ccGLBlendFunc(1, 0x0303);
    ccGLBlendFunc(1, 0x0303);
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_PosColorTex);  // first call: all three known now
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_PosColorTex);
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_Position);  // two attributes switched off
    // A reference to the live counters, so the last expectation sees the later blend call without
    // fetching them again.
    const ccGLStateCalls& calls = ccGLGetStateCalls();
    EXPECT_EQ(calls.bindTexture, 1u);
    EXPECT_EQ(calls.blendFunc, 1u);
    // Three attributes set by the first call, none by its repeat and two switched off by the last:
    // 3 + 0 + 2 = 5.
    EXPECT_EQ(calls.vertexAttribs, 5u);
    ccGLBlendFunc(0x0302, 0x0303);
    EXPECT_EQ(calls.blendFunc, 2u);
}

TEST_F(RenderTest, TimeUniformFollowsFramesDrawn) {
    CCGLProgram* program = new CCGLProgram();
    program->autorelease();
    // Red shows CC_Time.y (t) / 2, green the fresh noise stays inside 0..1.
    ASSERT_TRUE(program->initWithVertexShaderByteArray(
        "attribute vec4 a_position;\nvoid main() { gl_Position = CC_MVPMatrix * a_position; }",
        "void main() { gl_FragColor = vec4(CC_Time.y / 2.0, CC_Random01.x, 0.0, 1.0); }"));
    ASSERT_TRUE(program->link());
    program->updateUniforms();
    CCDirector::sharedDirector()->setAnimationInterval(1.0 / 60);
    CCScene* scene = CCScene::create();
    CCSprite* sprite = CCSprite::createWithTexture(solidTexture(32, 32, ccc4(0, 0, 0, 255)));
    sprite->setShaderProgram(program);
    sprite->setPosition(ccp(400, 240));
    scene->addChild(sprite);
    // Frames drawn by earlier tests would otherwise count towards the time shown.
    ccResetRenderFrameClock();
    // Frame n runs after n - 1 frames, and the program shows the time of the last whole
    // animation beat: 59/60 s shows as 0.95 s at the 60th, 1 s at the 61st.
    CCImage* frame = runScene(scene, 60);
    render_test::Rgba p = designPixel(frame, 400, 240);
    // 0.95 s gives a red of about 121 and 1 s gives about 127.5, so a tolerance of 1.5 still tells
    // the two beats apart. The beats are 0.05 s long: 59/60 s holds 19 whole ones.
    EXPECT_NEAR(p.r, 255.0 * 0.95 / 2, 1.5);
    frame = nextFrame();
    p = designPixel(frame, 400, 240);
    EXPECT_NEAR(p.r, 255.0 * 1.0 / 2, 1.5);
    EXPECT_GE(p.g, 0);
    EXPECT_LE(p.g, 255);
}

// In a dry run a uniform setter must neither upload nor remember its value. Remembering it would
// make the real call that follows look like a repeat, and the program would keep its old colour.
TEST_F(RenderTest, DryRunSendsNothingAndLeavesNoFalseMemories) {
    CCGLProgram* program = new CCGLProgram();
    program->autorelease();
    ASSERT_TRUE(program->initWithVertexShaderByteArray(
        "attribute vec4 a_position;\nvoid main() { gl_Position = CC_MVPMatrix * a_position; }",
        "uniform vec4 light_color;\nvoid main() { gl_FragColor = light_color; }"));
    ASSERT_TRUE(program->link());
    program->updateUniforms();
    int light = program->getUniformLocationForName("light_color");
    CCScene* scene = CCScene::create();
    CCSprite* sprite = CCSprite::createWithTexture(solidTexture(32, 32, ccc4(0, 0, 0, 255)));
    sprite->setShaderProgram(program);
    sprite->setPosition(ccp(400, 240));
    scene->addChild(sprite);
    runScene(scene);

    ccGLSetDryRun(true);
    unsigned long before = CCGLProgram::uniformUploads();
    program->setUniformLocationWith4f(light, 0, 0, 1, 1);
    EXPECT_EQ(CCGLProgram::uniformUploads(), before);
    ccGLSetDryRun(false);
    // The value never reached GL, so setting it for real must not be skipped.
    program->setUniformLocationWith4f(light, 0, 0, 1, 1);
    // Exactly one upload more than before the dry run: the same value set for real went through.
    EXPECT_EQ(CCGLProgram::uniformUploads(), before + 1);
    // The same scene is still running, so another frame is enough to show the new uniform in the
    // pixels.
    CCImage* frame = nextFrame();
    EXPECT_TRUE(ColourNear(designPixel(frame, 400, 240), 0, 0, 255));
}
