// Process-wide switches of how the game presents itself, set once by start-up from the
// application configuration (UseShaderEf, ShowDebugOSD, ReducedMotion) before the first screen is built.
#pragma once

// Board objects draw their timers and chain glows with shader programs.
extern bool shaderEffects;
// The screens that offer it show the debug overlay (draw calls, frame rate, processor, memory).
extern bool showDebugOsd;
// Feedback and decorative animations are shortened to a flash ("ReducedMotion").
extern bool reducedMotion;
