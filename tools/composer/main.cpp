// gleamix_composer: renders one score of assets/music/ or assets/sound/ into the Ogg Vorbis
// files the game plays (see score.h for the language and mixer.h for what is made of it).
//   gleamix_composer music SCORE OUT_DIR [--list MUSICLIST] [--review DIR]
//   gleamix_composer sound SCORE OUT_DIR [--review DIR]
// A music "name.score" becomes OUT_DIR/name_intro.ogg (when it has an intro) and
// OUT_DIR/name_loop.ogg; a sound becomes OUT_DIR/name.ogg. --list checks the music's entry
// in the music list; --review also writes a spectrogram PNG and a WAV copy of each file.
// Exit 1, naming the score, when it does not parse or render.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "mixer.h"
#include "music_list.h"
#include "review.h"
#include "vorbis_writer.h"

namespace fs = std::filesystem;
using namespace composer;

namespace {

struct Options {
    std::string kind, score, outDir, list, review;
};

bool ReadOptions(int argc, char** argv, Options* options) {
    if (argc < 4) return false;
    options->kind = argv[1];
    options->score = argv[2];
    options->outDir = argv[3];
    for (int i = 4; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--list")
            options->list = argv[i + 1];
        else if (flag == "--review")
            options->review = argv[i + 1];
        else
            return false;
    }
    return (argc - 4) % 2 == 0 && (options->kind == "music" || options->kind == "sound");
}

// Writes one file and, when asked, its review pictures; prints its figures.
bool Emit(const Options& options, const std::string& name, const Channels& channels,
          std::string* error) {
    const std::string path = options.outDir + "/" + name + ".ogg";
    if (!WriteVorbis(path, channels, kSampleRate, error)) return false;
    if (!options.review.empty()) {
        const std::string base = options.review + "/" + name;
        if (!WriteSpectrogram(base + ".png", channels, kSampleRate, error) ||
            !WriteWave(base + ".wav", channels, kSampleRate, error))
            return false;
        std::printf("composer: %s: bands", name.c_str());
        for (const Band& band : BandLevels(channels, kSampleRate))
            std::printf(" %.0f-%.0f Hz %.1f dB", band.lowHz, band.highHz, band.level);
        std::printf("\n");
    }
    std::printf("composer: %s: %.2f s, %.1f LUFS, peak %.1f dBFS, RMS %.1f dBFS, %ld bytes\n",
                path.c_str(), double(channels[0]->size()) / kSampleRate,
                LoudnessOf(channels, kSampleRate), ToDecibels(PeakOf(channels)),
                ToDecibels(RmsOf(channels)), long(fs::file_size(path)));
    return true;
}

bool RenderMusic(const Options& options, const Score& score, const std::string& stem,
                 std::string* error) {
    Music music;
    if (!MixMusic(score, &music, error)) return false;
    const long introMs = std::lround(music.introBars * 1000.0 / kSampleRate);
    if (!options.list.empty() && !CheckMusicList(options.list, stem, introMs, error)) return false;
    if (music.introBars > 0 && !Emit(options, stem + "_intro", music.intro.Both(), error))
        return false;
    return Emit(options, stem + "_loop", music.loop.Both(), error);
}

bool RenderSound(const Options& options, const Score& score, const std::string& stem,
                 std::string* error) {
    Sound sound;
    return MixSound(score, &sound, error) && Emit(options, stem, {&sound.samples}, error);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ReadOptions(argc, argv, &options)) {
        std::fprintf(stderr,
                     "usage: gleamix_composer music SCORE OUT_DIR [--list MUSICLIST] "
                     "[--review DIR]\n"
                     "       gleamix_composer sound SCORE OUT_DIR [--review DIR]\n");
        return 2;
    }
    std::ifstream in(options.score, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "composer: %s: cannot read\n", options.score.c_str());
        return 1;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::error_code ec;
    fs::create_directories(options.outDir, ec);
    if (!options.review.empty()) fs::create_directories(options.review, ec);

    Score score;
    std::string error;
    const std::string stem = fs::path(options.score).stem().string();
    const bool ok = ParseScore(text, options.score, &score, &error) &&
                    (options.kind == "music" ? RenderMusic(options, score, stem, &error)
                                             : RenderSound(options, score, stem, &error));
    if (!ok) {
        // the parser's reasons already begin with the score's name
        const bool named = error.compare(0, options.score.size(), options.score) == 0;
        std::fprintf(stderr, "composer: %s%s%s\n", named ? "" : options.score.c_str(),
                     named ? "" : ": ", error.c_str());
        return 1;
    }
    return 0;
}
