#include "scene/ccRenderFrame.h"

#include <cstring>

#include "data/zpk_container.h"
#include "scene/CCDirector.h"
#include "scene/CCMatrixStack.h"

namespace scenegraph {

namespace {
unsigned int g_framesDrawn = 0;
}

void CurrentRenderMatrices(float projection[16], float modelView[16]) {
    std::memcpy(projection, ccGLGetMatrix(kCCMatrixModeProjection).m, sizeof(float) * 16);
    std::memcpy(modelView, ccGLGetMatrix(kCCMatrixModeModelView).m, sizeof(float) * 16);
}

RenderFrameClock CurrentRenderFrameClock() {
    RenderFrameClock clock;
    clock.frame = g_framesDrawn;
    clock.seconds = double(g_framesDrawn) * CCDirector::sharedDirector()->getAnimationInterval();
    return clock;
}

void ccRenderFrameDrawn() {
    ++g_framesDrawn;
}
void ccResetRenderFrameClock() {
    g_framesDrawn = 0;
}

uint8_t* ReadRenderAsset(const char* name, uint32_t* length) {
    if (!name || !length) return nullptr;
    return ReadWholeFile(ResolvePath(name).c_str(), length);
}

}  // namespace scenegraph
