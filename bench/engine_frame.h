// The engine's own CPU time for one frame of a scene: the scheduler (actions and updates) and
// the visit with every GL call left out (a dry run), which is what the engine adds on top of
// the driver. Shared by the frame benchmarks.
#pragma once

#include <chrono>

#include "scene/CCDirector.h"
#include "scene/CCMatrixStack.h"
#include "scene/CCScene.h"
#include "scene/CCScheduler.h"
#include "scene/ccGLStateCache.h"

namespace bench {

inline double Milliseconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Milliseconds of one engine frame of dt seconds over an 800 x 480 design area.
inline double EngineFrame(scenegraph::CCScene* scene, float dt) {
    using namespace scenegraph;
    const auto start = std::chrono::steady_clock::now();
    CCDirector::sharedDirector()->getScheduler()->update(dt);
    ccGLSetDryRun(true);
    ccGLResetMatrixStacks();
    ccGLMatrixMode(kCCMatrixModeProjection);
    ccGLLoadMatrix(ccMat4Ortho(0.f, 800.f, 0.f, 480.f, -1024.f, 1024.f));
    ccGLMatrixMode(kCCMatrixModeModelView);
    scene->visit();
    ccGLSetDryRun(false);
    return Milliseconds(std::chrono::steady_clock::now() - start);
}

}  // namespace bench
