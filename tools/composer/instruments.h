// The ensemble: one function renders one note of an instrument into mono samples, its
// release included. Every note starts and ends at silence, with an attack and a release of
// at least 5 ms, so notes never click. Noise comes from the note's own seed, so the same
// note renders the same samples every time (the loop seams rely on it).
#pragma once

#include <cstdint>
#include <vector>

#include "score.h"

namespace composer {

constexpr double kMinimumRamp = 0.005;  // seconds: the shortest attack or release

struct NoteSound {
    double frequency = 440;  // Hz at the start
    double glideTo = 0;      // Hz reached at the end of the hold; 0 keeps the frequency
    double hold = 0.5;       // seconds the note is held before its release
    double velocity = 0.8;   // 0 to 1
    uint32_t seed = 1;       // noise of unpitched instruments
};

std::vector<float> RenderNote(Instrument instrument, const NoteSound& note, int rate);

}  // namespace composer
