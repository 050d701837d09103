/*
 * Holds the small global state shared by the frame loop and the drawing code: a nominal clock, a
 * mark for a stale frame and a note that an animated program was drawn. The clock advances by the
 * intervals handed to it, not by measured time. The rest are helpers that read the current
 * matrices, test a quad against the design area and load asset bytes.
 */
#include "scene/ccRenderFrame.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "data/zpk_container.h"
#include "scene/CCDirector.h"
#include "scene/CCMatrixStack.h"

namespace scenegraph {

namespace {
unsigned int g_framesRun = 0;
double g_nominalSeconds = 0;
bool g_frameDirty = true;
bool g_animatedProgramDrawn = false;
}  // namespace

void CurrentRenderMatrices(float projection[16], float modelView[16]) {
    std::memcpy(projection, ccGLGetMatrix(kCCMatrixModeProjection).m, sizeof(float) * 16);
    std::memcpy(modelView, ccGLGetMatrix(kCCMatrixModeModelView).m, sizeof(float) * 16);
}

bool ccQuadCoversDesignArea(const ccV3F_C4B_T2F_Quad& quad) {
    const CCMat4& mv = ccGLGetMatrix(kCCMatrixModeModelView);
    // a turned or skewed quad is not an axis-aligned rectangle: never counted
    if (mv.m[1] != 0.f || mv.m[4] != 0.f) return false;
    auto x = [&](const ccVertex3F& v) { return mv.m[0] * v.x + mv.m[12]; };
    auto y = [&](const ccVertex3F& v) { return mv.m[5] * v.y + mv.m[13]; };
    const float x1 = x(quad.bl.vertices), x2 = x(quad.tr.vertices);
    const float y1 = y(quad.bl.vertices), y2 = y(quad.tr.vertices);
    // The matrix may be unturned while the quad itself is not a rectangle, so the other two
    // corners must agree with the first two.
    if (x(quad.tl.vertices) != x1 || x(quad.br.vertices) != x2 || y(quad.br.vertices) != y1 ||
        y(quad.tl.vertices) != y2)
        return false;
    const CCSize area = CCDirector::sharedDirector()->getWinSize();
    // The minimum and maximum allow for mirrored quads: one running from x = 800 to 0 still covers
    // an area 800 wide.
    return std::min(x1, x2) <= 0.f && std::max(x1, x2) >= area.width && std::min(y1, y2) <= 0.f &&
           std::max(y1, y2) >= area.height;
}

RenderFrameClock CurrentRenderFrameClock() {
    RenderFrameClock clock;
    clock.frame = g_framesRun;
    clock.seconds = g_nominalSeconds;
    // a sum of frame intervals falls a hair short of an exact beat: the margin keeps every
    // beat on the frame that reaches it
    const double beats = std::floor(g_nominalSeconds / kAnimationBeat + 1e-6);
    // Casting a double beyond the unsigned range is undefined, so a count that large becomes 0.
    clock.beat = beats < 4e9 ? static_cast<unsigned int>(beats) : 0u;
    // Time rounded down to its beat: 0.12 seconds is 2 whole beats of 0.05, shown as 0.10.
    clock.shown = beats * kAnimationBeat;
    return clock;
}

void ccRenderFrameRun(double interval) {
    ++g_framesRun;
    g_nominalSeconds += interval;
}
void ccResetRenderFrameClock() {
    g_framesRun = 0;
    g_nominalSeconds = 0;
}

void ccMarkFrameDirty() {
    g_frameDirty = true;
}
bool ccIsFrameDirty() {
    return g_frameDirty;
}
void ccClearFrameDirty() {
    g_frameDirty = false;
}

void ccNoteAnimatedProgramDrawn() {
    g_animatedProgramDrawn = true;
}
bool ccTakeAnimatedProgramDrawn() {
    const bool drawn = g_animatedProgramDrawn;
    // Cleared on reading, so each answer covers only the draws since the previous call.
    g_animatedProgramDrawn = false;
    return drawn;
}

uint8_t* ReadRenderAsset(const char* name, uint32_t* length) {
    if (!name || !length) return nullptr;
    return ReadWholeFile(ResolvePath(name).c_str(), length);
}

}  // namespace scenegraph
