// Speed of the sound layer:
//  - decoding a 60-second stereo 44.1 kHz Ogg Vorbis file from memory (goal: at least 100x
//    faster than real time); the counter x_realtime is the ratio;
//  - a play request for a cached 2-second stereo sound through the OpenAL player on OpenAL
//    Soft's null driver (goal: under 1 ms), each request uploading the PCM into a fresh
//    buffer and releasing the instance the previous request left behind.

#include <benchmark/benchmark.h>
#include <unistd.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "data/zpk_container.h"
#include "sound/oal_player.h"
#include "sound/ogg_decoder.h"

namespace {

// The game logs every play request on standard output; the figures would drown in it.
class QuietStdout {
public:
    QuietStdout() {
        std::fflush(stdout);
        saved_ = dup(STDOUT_FILENO);
        std::FILE* null = std::fopen("/dev/null", "w");
        if (null) {
            dup2(fileno(null), STDOUT_FILENO);
            std::fclose(null);
        }
    }
    ~QuietStdout() {
        std::fflush(stdout);
        if (saved_ >= 0) {
            dup2(saved_, STDOUT_FILENO);
            close(saved_);
        }
    }

private:
    int saved_ = -1;
};

void AppendPage(const ogg_page& page, std::string* out) {
    out->append(reinterpret_cast<const char*>(page.header), size_t(page.header_len));
    out->append(reinterpret_cast<const char*>(page.body), size_t(page.body_len));
}

// Stereo music-like material: a chord moving every half second, with a little noise so the
// encoder has real work to keep (a pure tone would compress to almost nothing).
std::string EncodeMusic(double seconds) {
    const long rate = 44100;
    vorbis_info info;
    vorbis_info_init(&info);
    vorbis_encode_init_vbr(&info, 2, rate, 0.4f);
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 7);
    ogg_packet h1, h2, h3;
    vorbis_analysis_headerout(&dsp, &comment, &h1, &h2, &h3);
    ogg_stream_packetin(&stream, &h1);
    ogg_stream_packetin(&stream, &h2);
    ogg_stream_packetin(&stream, &h3);
    std::string out;
    ogg_page page;
    while (ogg_stream_flush(&stream, &page)) AppendPage(page, &out);

    uint32_t noise = 12345;
    const long frames = long(seconds * rate);
    for (long done = 0;;) {
        const long count = std::min(4096L, frames - done);
        if (count > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, int(count));
            for (long i = 0; i < count; ++i) {
                const double t = double(done + i) / rate;
                const double root = 220.0 * std::pow(2.0, double(int(t * 2) % 12) / 12.0);
                noise = noise * 1664525u + 1013904223u;
                const double hiss = (double(noise >> 8) / double(1u << 24) - 0.5) * 0.02;
                const double chord = 0.15 * std::sin(2 * M_PI * root * t) +
                                     0.1 * std::sin(2 * M_PI * root * 1.25 * t) +
                                     0.08 * std::sin(2 * M_PI * root * 1.5 * t);
                buffer[0][i] = float(chord + hiss);
                buffer[1][i] = float(chord * 0.8 - hiss);
            }
        }
        vorbis_analysis_wrote(&dsp, int(std::max(count, 0L)));
        done += std::max(count, 0L);
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page)) AppendPage(page, &out);
            }
        }
        if (count <= 0) break;
    }
    while (ogg_stream_flush(&stream, &page)) AppendPage(page, &out);
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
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
    QuietStdout quiet;
    if (!prepared || !OAL_GetPlayer()->usable()) {
        state.SkipWithError("OpenAL Soft is not available");
        return;
    }
    OAL_PlayMusic("sound/two.ogg", 0);  // decodes once; every request below hits the cache
    for (auto _ : state) {
        OAL_PlayMusic("sound/two.ogg", 0);
        state.PauseTiming();
        OAL_StopMusic();  // the next request releases this instance, as in the game
        state.ResumeTiming();
    }
    OAL_Shutdown();
}
BENCHMARK(BM_CachedPlayRequest)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
