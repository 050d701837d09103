// Measuring the game from outside (the start-up and memory benchmarks). With
// GLEAMIX_PROBE_FRAMES=n in the environment the game logs one "probe:" line right after its
// n-th presented frame, with its resident memory beside the bytes of textures, decoded audio
// and OpenAL buffers in use, and then quits as when its window is closed. With
// GLEAMIX_PROBE_FPS=1 it logs "probe: presented N frames in M ms" at the first frame presented
// a second or more after the last such line (the idle benchmark counts frames this way).
// Without the variables (the default) nothing changes.
#pragma once

// Installs the probe when the variable asks for it; call before the first frame.
void InstallFrameProbe();
// With the probe installed, logs "probe: <step>" (a step of start-up just done).
void ProbeMark(const char* step);
