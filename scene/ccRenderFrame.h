// What the drawing code needs to know about the frame being drawn: the current matrices,
// the nominal running time, and asset text reads. Kept in one place so that shaders and
// sprites do not depend on the director's insides.
#pragma once

#include <cstdint>

#include "scene/ccTypes.h"

namespace scenegraph {

// Column-major projection and model-view matrices at the top of the matrix stacks.
void CurrentRenderMatrices(float projection[16], float modelView[16]);

// The nominal running time that animated shaders read: every frame the director runs, drawn
// or not, adds one animation interval, except while the clock is held (a paused game: the
// glow and the clocks then stand still, and a frame of them stays valid).
// Whether a quad drawn through the current model-view matrix covers the whole design area
// (unturned, every corner of the area inside it).
bool ccQuadCoversDesignArea(const ccV3F_C4B_T2F_Quad& quad);

// Animated programs and decorative actions move in beats of this length rather than with
// every frame: the glow's breath and the clocks' sweep change by a small fraction of a
// pixel or a few levels of alpha per beat, which the eye takes for smooth motion, while
// the frames between beats show nothing new and are not drawn at all (on a software
// renderer a drawn frame costs a processor's time for every pixel).
constexpr double kAnimationBeat = 1.0 / 20.0;

struct RenderFrameClock {
    unsigned int frame = 0;  // frames run so far while the clock was not held
    double seconds = 0;      // the sum of their animation intervals
    unsigned int beat = 0;   // whole animation beats in `seconds`
    double shown = 0;        // the time animated programs show: `seconds` at its last beat
};
RenderFrameClock CurrentRenderFrameClock();
// Counts one frame run with the given animation interval (the director calls it).
void ccRenderFrameRun(double interval);
// Back to frame 0 (tests).
void ccResetRenderFrameClock();

// What changed since the last drawn frame. Every setter that changes what a node shows
// marks the frame; the director draws only a marked frame (or one it must draw for other
// reasons) and clears the mark once the frame is presented. Marks made while drawing
// (uniforms loaded for a draw) are the drawing's own and are cleared with it.
void ccMarkFrameDirty();
bool ccIsFrameDirty();
void ccClearFrameDirty();
// Called when a program that reads the nominal time is used for a draw: the frame then
// goes stale as soon as the nominal time moves on.
void ccNoteAnimatedProgramDrawn();
// Whether such a program was drawn since the last call (which forgets it).
bool ccTakeAnimatedProgramDrawn();

// A file's bytes through the file service (caller-owned, delete[]); null when unreadable.
uint8_t* ReadRenderAsset(const char* name, uint32_t* length);

}  // namespace scenegraph
