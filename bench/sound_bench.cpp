// Speed of the sound layer:
//  - decoding a 60-second stereo 44.1 kHz Ogg Vorbis file from memory (goal: at least 100x
//    faster than real time); the counter x_realtime is the ratio;
//  - a play request for a cached 2-second stereo sound through the OpenAL player on OpenAL
//    Soft's null driver (goal: under 1 ms), each request uploading the PCM into a fresh
//    buffer and releasing the instance the previous request left behind;
//  - a music play request (the file read, its decoder opened, its first second decoded and
//    queued), and one refill of the music queue: a quarter of a second decoded, as the sound
//    ticker does every 250 ms (goal for both: a small share of a 16 ms frame).

#include <benchmark/benchmark.h>
#include <unistd.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "data/zpk_container.h"
#include "sound/music_stream.h"
#include "sound/oal_player.h"
#include "sound/ogg_decoder.h"
#include "support/ogg_encode.h"
#include "platform/quiet_stdout.h"

namespace {



// Stereo music-like material: a chord moving every half second, with a little noise so the
// encoder has real work to keep (a pure tone would compress to almost nothing).
std::string EncodeMusic(double seconds) {
    const long rate = 44100;
    uint32_t noise = 12345;
    double hiss = 0.0, chord = 0.0;
    return ogg_fixture::EncodeVorbis(
        2, rate, 0.4f, long(seconds * rate), 7,
        [&](int channel, long frame) {
            if (channel == 0) {
                const double t = double(frame) / rate;
                const double root = 220.0 * std::pow(2.0, double(int(t * 2) % 12) / 12.0);
                noise = noise * 1664525u + 1013904223u;
                hiss = (double(noise >> 8) / double(1u << 24) - 0.5) * 0.02;
                chord = 0.15 * std::sin(2 * M_PI * root * t) +
                        0.1 * std::sin(2 * M_PI * root * 1.25 * t) +
                        0.08 * std::sin(2 * M_PI * root * 1.5 * t);
                return chord + hiss;
            }
            return chord * 0.8 - hiss;
        },
        ogg_fixture::Pages::Large);
}

void BM_DecodeSixtySecondsFromMemory(benchmark::State& state) {
    static const std::string ogg = EncodeMusic(60.0);
    double seconds = 0;
    for (auto _ : state) {
        OGG_Pcm pcm;
        const bool ok = OGG_DecodeMemory(reinterpret_cast<const uint8_t*>(ogg.data()), ogg.size(),
                                         "music/bench.ogg", &pcm);
        if (!ok || pcm.FrameCount() != 60u * 44100u) state.SkipWithError("decoding failed");
        seconds += double(pcm.FrameCount()) / 44100.0;
        benchmark::DoNotOptimize(pcm.data.data());
    }
    state.counters["x_realtime"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
    state.counters["ogg_kB"] = double(ogg.size()) / 1024.0;
}
// x_realtime on wall-clock time, then on this process's processor time (the machine is shared:
// the second figure does not depend on what else is running).
BENCHMARK(BM_DecodeSixtySecondsFromMemory)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();
BENCHMARK(BM_DecodeSixtySecondsFromMemory)->Unit(benchmark::kMillisecond)->Iterations(5);

// A working folder with the sound, the configuration and OpenAL Soft's null driver.
bool PrepareOpenAL() {
    char pattern[] = "/tmp/gleamix-bench-XXXXXX";
    if (!mkdtemp(pattern) || chdir(pattern) != 0) return false;
    std::system("mkdir -p assets/sound");
    std::ofstream("config.zcd") << "$OAL_Device: 0\n";
    std::ofstream("alsoft.conf") << "[general]\ndrivers = null\n";
    std::ofstream("assets/sound/two.ogg", std::ios::binary) << EncodeMusic(2.0);
    setenv("ALSOFT_CONF", (std::string(pattern) + "/alsoft.conf").c_str(), 1);
    SetResourceDirectory("assets/");
    return true;
}

void BM_CachedPlayRequest(benchmark::State& state) {
    static const bool prepared = PrepareOpenAL();
    platform::QuietStdout quiet;
    if (!prepared || !OAL_GetPlayer()->usable()) {
        state.SkipWithError("OpenAL Soft is not available");
        return;
    }
    OAL_PlaySound("sound/two.ogg");  // decodes once; every request below hits the cache
    for (auto _ : state) {
        OAL_PlaySound("sound/two.ogg");
        state.PauseTiming();
        // stops it, so the next request releases this instance, as in the game; stopping
        // drops the decoded sound, which goes back into the cache outside the timing
        OAL_StopSounds();
        OAL_GetPlayer()->Decoded("sound/two.ogg");
        state.ResumeTiming();
    }
    OAL_Shutdown();
}
BENCHMARK(BM_CachedPlayRequest)->Unit(benchmark::kMicrosecond);

void BM_MusicPlayRequest(benchmark::State& state) {
    static const bool prepared = PrepareOpenAL();
    platform::QuietStdout quiet;
    if (!prepared || !OAL_GetPlayer()->usable()) {
        state.SkipWithError("OpenAL Soft is not available");
        return;
    }
    std::ofstream("assets/sound/sixty.ogg", std::ios::binary) << EncodeMusic(60.0);
    for (auto _ : state) {
        OAL_PlayMusic("sound/sixty.ogg", 1);
        state.PauseTiming();
        OAL_StopMusic();
        OAL_UpdateMusic(0);  // releases it
        state.ResumeTiming();
    }
    OAL_Shutdown();
}
BENCHMARK(BM_MusicPlayRequest)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_MusicQueueRefill(benchmark::State& state) {
    static const std::string ogg = EncodeMusic(60.0);
    platform::QuietStdout quiet;
    MusicStream stream;
    if (!stream.Open({MusicPart{"music/bench.ogg", std::vector<uint8_t>(ogg.begin(), ogg.end()),
                                true}})) {
        state.SkipWithError("the stream does not open");
        return;
    }
    const size_t frames = size_t(stream.rate() / kOalStreamBuffersPerSecond);
    std::vector<int16_t> buffer(frames * size_t(stream.channels()));
    for (auto _ : state) {
        if (stream.Read(buffer.data(), frames, nullptr) != frames) state.SkipWithError("short");
        benchmark::DoNotOptimize(buffer.data());
    }
}
BENCHMARK(BM_MusicQueueRefill)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
