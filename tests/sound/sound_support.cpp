/*
 * Makes sine tones as Ogg Vorbis or WAV bytes, has the player mix them through OpenAL Soft, and
 * measures what comes out. Sound takes one of two paths: the wave driver writes a file that is
 * read back and measured over seconds, or Recording pulls mixed frames and they are measured by
 * frame index. UseOpenALDriver has to run before the device opens, and the wave file is complete
 * only after OAL_Shutdown. The fixture resets the process-wide player, container and configuration
 * around each test.
 */
#include "sound_support.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "sound/oal_player.h"
#include "sound/ogg_decoder.h"
#include "support/ogg_encode.h"

namespace sound_test {

namespace {

// The phase comes from the frame number alone: 441 Hz at 44100 repeats every 100 frames, peaking
// at frame 25.
double Sample(const Tone& tone, long frame) {
    return tone.amplitude * std::sin(2.0 * M_PI * tone.frequency * double(frame) / tone.rate);
}

// Low byte first, as RIFF requires on any host: 0x1234 becomes 34 12.
void Put16(std::string* out, uint16_t v) {
    out->push_back(char(v & 0xFF));
    out->push_back(char(v >> 8));
}
void Put32(std::string* out, uint32_t v) {
    Put16(out, uint16_t(v & 0xFFFF));
    Put16(out, uint16_t(v >> 16));
}

}  // namespace

std::string EncodeTone(const Tone& tone) {
    return ogg_fixture::EncodeVorbis(tone.channels, tone.rate, 0.4f, long(tone.seconds * tone.rate),
                                     1234,
                                     [&tone](int, long frame) { return Sample(tone, frame); });
}

std::string WaveTone(const Tone& tone) {
    // Truncates: 0.25 s at 22050 is 5512.5, so 5512 frames, the same count EncodeTone asks for.
    const long frames = long(tone.seconds * tone.rate);
    const uint32_t dataBytes = uint32_t(frames * tone.channels * 2);
    std::string out = "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the fmt chunk and 8 for
    // the data header make 36.
    Put32(&out, 36 + dataBytes);
    out += "WAVEfmt ";
    Put32(&out, 16);
    Put16(&out, 1);
    Put16(&out, uint16_t(tone.channels));
    Put32(&out, uint32_t(tone.rate));
    Put32(&out, uint32_t(tone.rate * tone.channels * 2));
    Put16(&out, uint16_t(tone.channels * 2));
    Put16(&out, 16);
    out += "data";
    Put32(&out, dataBytes);
    // Scaling by 32767 keeps an amplitude of 1 inside int16_t; a larger one would not fit.
    for (long i = 0; i < frames; ++i)
        for (int c = 0; c < tone.channels; ++c)
            Put16(&out, uint16_t(int16_t(std::lround(Sample(tone, i) * 32767.0))));
    return out;
}

void UseOpenALDriver(const std::string& waveFile) {
    std::string conf = "[general]\nchannels = stereo\nsample-type = int16\nfrequency = 44100\n";
    conf +=
        waveFile.empty() ? "drivers = null\n" : "drivers = wave\n[wave]\nfile = " + waveFile + "\n";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // variable names it.
    std::ofstream("alsoft-test.conf") << conf;
    char path[4096];
    const std::string full =
        std::string(getcwd(path, sizeof path) ? path : ".") + "/alsoft-test.conf";
    setenv("ALSOFT_CONF", full.c_str(), 1);
}

WaveData ReadWave(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    WaveData wave;
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0) return wave;
    auto u16 = [&bytes](size_t at) {
        return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8;
    };
    auto u32 = [&u16](size_t at) { return u16(at) | u16(at + 2) << 16; };
    // Walks the chunks and stops at data, so fmt has to come first for rate and channels to be
    // set.
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id = bytes.substr(at, 4);
        uint32_t size = u32(at + 4);
        const size_t body = at + 8;
        if (id == "fmt ") {
            wave.channels = int(u16(body + 2));
            wave.rate = int(u32(body + 4));
        } else if (id == "data") {
            // The writer may leave the size open when it was not closed cleanly.
            if (size == 0 || body + size > bytes.size()) size = uint32_t(bytes.size() - body);
            wave.samples.resize(size / 2);
            std::memcpy(wave.samples.data(), bytes.data() + body, wave.samples.size() * 2);
            break;
        }
        // Chunks are padded to an even length: a size of 5 advances 8 + 6 bytes.
        at = body + size + (size & 1);
    }
    return wave;
}

namespace {
// Turns seconds into frame indexes clamped to the recording; with no channels both ends are 0,
// which the callers treat as an empty window.
void Window(const WaveData& wave, double from, double to, size_t* begin, size_t* end) {
    const size_t frames = wave.channels ? wave.samples.size() / size_t(wave.channels) : 0;
    *begin = std::min(frames, size_t(std::max(0.0, from) * wave.rate));
    *end = std::min(frames, size_t(std::max(0.0, to) * wave.rate));
}
}  // namespace

// A window past the end gives 0.0, just as silence does. A sine of amplitude 0.3 gives about
// 0.212.
double Rms(const WaveData& wave, double from, double to) {
    size_t begin = 0, end = 0;
    Window(wave, from, to, &begin, &end);
    if (end <= begin) return 0.0;
    double sum = 0.0;
    for (size_t i = begin; i < end; ++i) {
        const double v = wave.samples[i * size_t(wave.channels)] / 32768.0;
        sum += v * v;
    }
    return std::sqrt(sum / double(end - begin));
}

double ZeroCrossingsPerSecond(const WaveData& wave, double from, double to) {
    size_t begin = 0, end = 0;
    Window(wave, from, to, &begin, &end);
    if (end <= begin + 1) return 0.0;
    int crossings = 0;
    for (size_t i = begin + 1; i < end; ++i) {
        const int16_t a = wave.samples[(i - 1) * size_t(wave.channels)];
        const int16_t b = wave.samples[i * size_t(wave.channels)];
        // Zero counts as positive, so 5, 0, -5 is one crossing rather than two.
        if ((a < 0) != (b < 0)) ++crossings;
    }
    return crossings * double(wave.rate) / double(end - begin);
}

double FirstSound(const WaveData& wave, int threshold) {
    const size_t frames = wave.channels ? wave.samples.size() / size_t(wave.channels) : 0;
    for (size_t i = 0; i < frames; ++i) {
        if (std::abs(int(wave.samples[i * size_t(wave.channels)])) > threshold)
            return double(i) / wave.rate;
    }
    return -1.0;
}

}  // namespace sound_test

#include <chrono>
#include <thread>

#include "data/app_config.h"
#include "data/zpk_container.h"
#include "platform/os.h"
#include "scene/CCDirector.h"
#include "sound/oal_player.h"

namespace sound_test {

void SoundTest::SetUp() {
    // A player left running goes first, before the library and loopback choices it would use are
    // changed.
    OAL_Shutdown();
    OAL_SetLibraryName(nullptr);
    OAL_UseLoopback(0);
    ZPK_ResetForTests();
    SetResourceDirectory("assets/");
    WriteFile("config.zcd", "$OAL_Device: 0\n");
    ResetAppConfigForTests();
    UseOpenALDriver("");
}

void SoundTest::TearDown() {
    OAL_Shutdown();
    OAL_UseLoopback(0);
    ZPK_ResetForTests();
    ResetAppConfigForTests();
}

void SoundTest::Pack(const std::vector<ZpkSource>& assets) {
    std::string reason;
    ASSERT_TRUE(ZpkWriteContainer("assets.zpk", assets, &reason)) << reason;
    testing::internal::CaptureStdout();
    // The result is checked only after the capture ends, since a failing ASSERT returns at once
    // and would leave standard output captured.
    const int opened = ZPK_Open();
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(opened, 1);
}

void RunFor(int milliseconds) {
    const uint32_t start = platform::TickCount();
    uint32_t last = start;
    while (platform::TickCount() - start < uint32_t(milliseconds)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const uint32_t now = platform::TickCount();
        // Passes the measured time, because a sleep may overrun its 10 ms; the unsigned difference
        // also holds when the counter wraps.
        scenegraph::CCDirector::sharedDirector()->runFrame(float(now - last) / 1000.0f);
        last = now;
    }
}

// Vorbis is lossy, so this decoded signal, not the pure sine, is the reference to compare a mix
// with. Empty when decoding fails.
std::vector<float> DecodeChannel0(const std::string& ogg) {
    OGG_Pcm pcm;
    std::vector<float> out;
    if (!OGG_DecodeMemory(reinterpret_cast<const uint8_t*>(ogg.data()), ogg.size(), "fixture",
                          &pcm))
        return out;
    const int16_t* samples = reinterpret_cast<const int16_t*>(pcm.data.data());
    for (size_t i = 0; i < pcm.FrameCount(); ++i)
        out.push_back(samples[i * size_t(pcm.channels)] / 32768.0f);
    return out;
}

void Recording::Ticks(int count) {
    for (int i = 0; i < count; ++i) {
        *clock_ += 25;
        // Runs after the clock moves and before mixing, so what this frame starts or stops is
        // heard in the next 25 ms. All three steps must use the same length.
        scenegraph::CCDirector::sharedDirector()->runFrame(0.025f);
        Stall(25);
    }
}

void Recording::Stall(int milliseconds) {
    // Rounds the running total, not each piece: at 22050 Hz, 25 ms is 551.25 frames, so four calls
    // mix 551, 551, 551 and 552. Rounding each alone would lose a frame every 100 ms.
    const uint64_t before = mixedMs_ * uint64_t(rate_) / 1000;
    mixedMs_ += uint64_t(milliseconds);
    Mix(size_t(mixedMs_ * uint64_t(rate_) / 1000 - before));
}

void Recording::Mix(size_t frames) {
    std::vector<float> stereo(frames * 2);
    if (!OAL_RenderLoopback(stereo.data(), int(frames))) return;
    for (size_t i = 0; i < frames; ++i) left_.push_back(stereo[i * 2]);
}

Fit FitFollowing(const std::vector<float>& got, const std::vector<float>& want, size_t search) {
    Fit best;
    // Caps the cost of the search; the final pass still compares everything after it.
    const size_t stretch = std::min<size_t>(want.size(), 8192);
    double bestError = -1;
    for (size_t offset = 0; offset < search && offset + stretch <= got.size(); ++offset) {
        double gw = 0, ww = 0;
        for (size_t i = 0; i < stretch; ++i) {
            gw += double(got[offset + i]) * want[i];
            ww += double(want[i]) * want[i];
        }
        const double gain = ww > 0 ? gw / ww : 0;
        double error = 0;
        for (size_t i = 0; i < stretch; ++i) {
            const double d = got[offset + i] - gain * want[i];
            error += d * d;
        }
        if (bestError < 0 || error < bestError) {
            bestError = error;
            best.offset = offset;
            best.gain = gain;
        }
    }
    for (size_t i = 0; i < want.size() && best.offset + i < got.size(); ++i)
        best.largestDifference = std::max(
            best.largestDifference, std::fabs(got[best.offset + i] - best.gain * want[i]));
    return best;
}

// The step into from is not counted. A steady sine stays near 2 * pi * frequency * amplitude /
// rate, about 0.019 for 441 Hz at 0.3 and 44100, so a jump stands out.
double LargestSampleStep(const std::vector<float>& samples, size_t from, size_t to) {
    double largest = 0;
    for (size_t i = from + 1; i < to && i < samples.size(); ++i)
        largest = std::max(largest, double(std::fabs(samples[i] - samples[i - 1])));
    return largest;
}

// Divides by the samples actually present: [100, 200) of 150 samples averages 50.
double RmsBetween(const std::vector<float>& samples, size_t from, size_t to) {
    double sum = 0;
    size_t count = 0;
    for (size_t i = from; i < to && i < samples.size(); ++i, ++count)
        sum += double(samples[i]) * samples[i];
    return count ? std::sqrt(sum / double(count)) : 0;
}

}  // namespace sound_test
