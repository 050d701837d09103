// Fixtures for the sound tests: Ogg Vorbis tones made with libvorbis' encoder, WAV files,
// an OpenAL Soft configuration choosing its null or wave driver, and a reader for the
// WAV file the wave driver writes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sound_test {

struct Tone {
    int channels = 1;
    long rate = 22050;
    double seconds = 0.25;
    double frequency = 440.0;
    double amplitude = 0.25;  // of full scale
};

// An Ogg Vorbis stream holding a sine tone (the same in every channel).
std::string EncodeTone(const Tone& tone);

// A RIFF WAVE file (16-bit) holding the same tone.
std::string WaveTone(const Tone& tone);

// Writes an OpenAL Soft configuration into the working directory and points ALSOFT_CONF
// at it. An empty waveFile selects the null driver; otherwise the wave driver writes there
// (16-bit stereo, 44.1 kHz).
void UseOpenALDriver(const std::string& waveFile);

// 16-bit stereo samples of a WAV file, interleaved; empty when it is not one.
struct WaveData {
    int rate = 0;
    int channels = 0;
    std::vector<int16_t> samples;
};
WaveData ReadWave(const std::string& path);

// Root mean square of channel 0 over [from, to) seconds, as a fraction of full scale.
double Rms(const WaveData& wave, double from, double to);
// Sign changes of channel 0 per second over [from, to) seconds: twice the frequency.
double ZeroCrossingsPerSecond(const WaveData& wave, double from, double to);
// First time (seconds) where channel 0 leaves silence, -1 when it never does.
double FirstSound(const WaveData& wave, int threshold = 300);

// Runs director frames of about 10 ms for the given real time, so that the sound engine's
// ticker runs while OpenAL plays.
void RunFor(int milliseconds);

// Channel 0 of an Ogg Vorbis stream as decoded by the game, as fractions of full scale.
std::vector<float> DecodeChannel0(const std::string& ogg);

// What the player's loopback device mixes (OAL_UseLoopback), kept per channel, with the
// game's time moved on by hand: each tick advances the clock by 25 ms, runs one director
// frame (the sound engine's ticker among others) and mixes the 25 ms that follow.
class Recording {
public:
    explicit Recording(int rate, uint32_t* clock) : rate_(rate), clock_(clock) {}
    void Ticks(int count);
    // Mixes milliseconds of sound with no tick at all, as during a stall of the game.
    void Stall(int milliseconds);
    const std::vector<float>& left() const { return left_; }
    size_t frames() const { return left_.size(); }
    int rate() const { return rate_; }

private:
    void Mix(size_t frames);
    int rate_;
    uint32_t* clock_;
    uint64_t mixedMs_ = 0;
    std::vector<float> left_;
};

// How `got` follows `want` from some frame in the first `search` frames on, at one gain
// (the pan of a centred source): the offset and gain that fit the first stretch best, and
// the largest difference over all of `want` that `got` covers.
struct Fit {
    size_t offset = 0;
    double gain = 0;
    double largestDifference = 0;
};
Fit FitFollowing(const std::vector<float>& got, const std::vector<float>& want, size_t search);

// Largest step between neighbouring samples in [from, to).
double LargestSampleStep(const std::vector<float>& samples, size_t from, size_t to);
// Root mean square of samples in [from, to).
double RmsBetween(const std::vector<float>& samples, size_t from, size_t to);

}  // namespace sound_test

#include <gtest/gtest.h>

#include "data/zpk_format.h"
#include "support/temp_dir.h"

namespace sound_test {

// A fresh working folder with "config.zcd" (OAL_Device 0), the null driver, an empty
// resource folder and a fresh player; everything is shut down again afterwards.
class SoundTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Packs the assets into "assets.zpk" and opens it.
    void Pack(const std::vector<ZpkSource>& assets);
    static ZpkSource Asset(const std::string& name, const std::string& bytes) {
        return ZpkSource{name, std::vector<uint8_t>(bytes.begin(), bytes.end()), 0};
    }

    ScopedWorkingDir dir_;
};

// Runs the call with standard output captured and returns what it printed.
template <class Call>
std::string Logged(Call call) {
    testing::internal::CaptureStdout();
    call();
    return testing::internal::GetCapturedStdout();
}

}  // namespace sound_test
