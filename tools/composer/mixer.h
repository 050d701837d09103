// Mixing a score into finished audio: every voice's notes rendered by its instrument, panned,
// sent to a shared room, and the whole brought to the loudness the game wants.
//
// Music: the part "intro" (optional) and the part "loop". A beat is a whole number of
// samples, so the loop is a whole number of bars to the sample. The loop is mixed twice in a
// row and the second pass kept, so the release and room tails of its end sound in its start
// and the loop joins without a step. The intro ends on its last bar line with no silence
// after it: over its last beats (the score's "handover") it crosses into the loop's own
// end, so that the loop part, which the game queues right behind it, continues it exactly as
// it continues itself at its join. Both seams are checked against the loop's bar lines.
// Sounds: the part "sound", mixed down to mono, its silent end trimmed, optionally moved by
// some semitones (the stings rendered in the key of each theme).
#pragma once

#include <string>
#include <vector>

#include "loudness.h"
#include "score.h"

namespace composer {

constexpr int kSampleRate = 44100;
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
bool MixSound(const Score& score, Sound* sound, std::string* error, int semitones = 0);

// How a seam sounds: the step between its two samples and its highest frequencies (the
// second differences that straddle it), the larger of both channels.
struct SeamMeasure {
    double step = 0;
    double transient = 0;
};
// The seam between the end of `before` and the start of `after`.
SeamMeasure MeasureSeam(const Stereo& before, const Stereo& after);
// The loudest the loop's own bar lines get: what a seam may reach.
SeamMeasure BarLineLimit(const Stereo& loop, long barSamples);
// The loop's join (its end into its start) and the intro's hand-over (its end into the
// loop's start), each measured against the loop's bar lines and the samples on either side
// of it; false naming a seam that is louder than both.
bool CheckSeams(const Music& music, long barSamples, std::string* error);

}  // namespace composer
