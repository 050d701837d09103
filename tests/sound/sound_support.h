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
