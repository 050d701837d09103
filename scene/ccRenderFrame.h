// What the drawing code needs to know about the frame being drawn: the current matrices,
// the nominal running time, and asset text reads. Kept in one place so that shaders and
// sprites do not depend on the director's insides.
#pragma once

#include <cstdint>

namespace scenegraph {

// Column-major projection and model-view matrices at the top of the matrix stacks.
void CurrentRenderMatrices(float projection[16], float modelView[16]);

struct RenderFrameClock {
    unsigned int frame = 0;  // frames drawn so far
    double seconds = 0;      // frames drawn times the animation interval
};
RenderFrameClock CurrentRenderFrameClock();
// Counts one drawn frame (the view calls it when it presents a frame).
void ccRenderFrameDrawn();
// Back to frame 0 (tests).
void ccResetRenderFrameClock();

// A file's bytes through the file service (caller-owned, delete[]); null when unreadable.
uint8_t* ReadRenderAsset(const char* name, uint32_t* length);

}  // namespace scenegraph
