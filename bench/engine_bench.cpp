// The engine's drawing cost: N sprites of one texture, each turning by an action, drawn in
// one batch and as separate sprites, for N = 100, 1,000 and 10,000. Prints per frame the
// whole frame time (update, drawing, the driver and the swap, finished with glFinish), the
// draw calls, and the engine's own CPU time: the update and the visit with every GL call
// left out (a dry run), which is what the engine itself adds on top of the driver.
//
// Usage: bench_engine [frames]   (needs a display; Xvfb will do)
#include <GL/glew.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine_frame.h"
#include "platform/os.h"
#include "scene/CCActionInterval.h"
#include "scene/CCDirector.h"
#include "scene/CCEGLView.h"
#include "scene/CCMatrixStack.h"
#include "scene/CCScene.h"
#include "scene/CCScheduler.h"
#include "scene/CCSprite.h"
#include "scene/CCSpriteBatchNode.h"
#include "scene/CCTexture2D.h"
#include "scene/ccGLStateCache.h"

using namespace scenegraph;
using Clock = std::chrono::steady_clock;

namespace {

CCTexture2D* SpriteTexture() {
    // A 16 x 16 disc with soft edges, premultiplied.
    std::vector<unsigned char> pixels(16 * 16 * 4);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            float dx = x - 7.5f, dy = y - 7.5f;
            float d = 8.f - std::max(0.f, std::min(8.f, std::sqrt(dx * dx + dy * dy)));
            unsigned char a = (unsigned char)std::min(255.f, d * 64.f);
            unsigned char* p = &pixels[(y * 16 + x) * 4];
            p[0] = (unsigned char)(240 * a / 255), p[1] = (unsigned char)(200 * a / 255);
            p[2] = (unsigned char)(80 * a / 255), p[3] = a;
        }
    CCTexture2D* texture = new CCTexture2D();
    texture->initWithData(pixels.data(), 16, 16, true);
    texture->autorelease();
    return texture;
}

CCScene* BuildScene(CCTexture2D* texture, int count, bool batched) {
    CCScene* scene = CCScene::create();
    CCNode* parent = scene;
    if (batched) {
        CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(texture, unsigned(count));
        scene->addChild(batch);
        parent = batch;
    }
    platform::SeedRandom(7);
    for (int i = 0; i < count; ++i) {
        CCSprite* sprite = CCSprite::createWithTexture(texture);
        sprite->setPosition(ccp(float(platform::Random() % 800), float(platform::Random() % 480)));
        sprite->runAction(CCRepeatForever::create(CCRotateBy::create(1.f + (i % 7) * 0.25f, 360)));
        parent->addChild(sprite);
    }
    return scene;
}

struct Result {
    double frameMs = 0, engineMs = 0;
    unsigned int drawCalls = 0;
};

Result Measure(CCTexture2D* texture, int count, bool batched, int frames) {
    CCDirector* director = CCDirector::sharedDirector();
    CCScene* scene = BuildScene(texture, count, batched);
    director->runWithScene(scene);
    const float dt = 1.f / 60;
    for (int i = 0; i < 3; ++i) director->runFrame(dt);  // warm up: uploads, first buffers
    glFinish();

    Result r;
    Clock::time_point start = Clock::now();
    for (int i = 0; i < frames; ++i) {
        director->runFrame(dt);
        glFinish();
    }
    r.frameMs = bench::Milliseconds(Clock::now() - start) / frames;
    r.drawCalls = director->getDrawCallsOfLastFrame();

    std::vector<double> engine;
    for (int i = 0; i < frames; ++i) engine.push_back(bench::EngineFrame(scene, dt));
    std::sort(engine.begin(), engine.end());
    r.engineMs = engine[engine.size() / 2];  // median: robust against a busy machine

    director->end();
    director->runFrame(0);
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    int frames = argc > 1 ? std::atoi(argv[1]) : 30;
    if (frames < 1 || frames > 10000) frames = 30;

    CCEGLView* view = CCEGLView::sharedOpenGLView();
    if (!view->isOpenGLReady()) {
        std::fprintf(stderr, "bench_engine: no OpenGL window (is DISPLAY set?)\n");
        return 1;
    }
    view->setFrameSize(800, 480);
    view->setDesignResolutionSize(800, 480, kResolutionShowAll);
    CCDirector* director = CCDirector::sharedDirector();
    director->setOpenGLView(view);
    CCTexture2D* texture = SpriteTexture();
    texture->retain();

    std::printf("renderer: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    std::printf("%-9s %7s %12s %11s %16s\n", "mode", "sprites", "frame ms", "draw calls",
                "engine CPU ms");
    for (bool batched : {true, false}) {
        for (int count : {100, 1000, 10000}) {
            // Software rendering of 10,000 separate sprites is slow: fewer frames there.
            int n = count >= 10000 && !batched ? std::max(3, frames / 10) : frames;
            Result r = Measure(texture, count, batched, n);
            std::printf("%-9s %7d %12.3f %11u %16.3f\n", batched ? "batch" : "separate", count,
                        r.frameMs, r.drawCalls, r.engineMs);
            std::fflush(stdout);
        }
    }
    texture->release();
    CCEGLView::purgeSharedOpenGLView();
    return 0;
}
