// Mixing a score into finished audio: every voice's notes rendered by its instrument, panned,
// sent to a shared room, and the whole brought to the loudness the game wants.
//
// Music: the part "intro" (optional) and the part "loop". A beat is a whole number of
// samples, so the loop is a whole number of bars to the sample. The loop is mixed twice in a
// row and the second pass kept, so the release and room tails of its end sound in its start
// and the loop joins without a step. The intro is cut at the end of its last bar, faded over
// its last 50 ms, and followed by 100 ms of silence during which the loop part takes over.
// Sounds: the part "sound", mixed down to mono, its silent end trimmed.
#pragma once

#include <string>
#include <vector>

#include "loudness.h"
#include "score.h"

namespace composer {

constexpr int kSampleRate = 44100;
constexpr double kIntroFade = 0.05;     // seconds faded before the intro's last bar line
constexpr double kIntroSilence = 0.1;   // seconds of silence after it
constexpr double kMusicLoudness = -20;  // LUFS
constexpr double kSoundLoudness = -16;  // LUFS
// dBFS: below the game's -1 dBFS, leaving room for what lossy coding adds to the peaks.
constexpr double kPeakCeiling = -2;

struct Stereo {
    std::vector<float> left, right;
    void Resize(size_t size) {
        left.assign(size, 0.0f);
        right.assign(size, 0.0f);
    }
    size_t Size() const { return left.size(); }
    Channels Both() const { return {&left, &right}; }
};

// Samples in one beat at the score's tempo, rounded to a whole sample.
long SamplesPerBeat(const Score& score, int rate);
// Samples in the given number of bars.
long BarSamples(const Score& score, int bars, int rate);

struct Levels {
    double loudness = 0;  // LUFS after normalising
    double peak = 0;      // linear, after normalising
    double gain = 1;      // applied by normalising
};

struct Music {
    Stereo intro;        // empty without an intro part
    long introBars = 0;  // samples up to the intro's last bar line
    Stereo loop;
    Levels levels;  // of the loop; the intro shares its gain
};

struct Sound {
    std::vector<float> samples;
    Levels levels;
};

bool MixMusic(const Score& score, Music* music, std::string* error);
bool MixSound(const Score& score, Sound* sound, std::string* error);

}  // namespace composer
