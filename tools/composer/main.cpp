// gleamix_composer: renders one score of assets/music/ or assets/sound/ into the Ogg Vorbis
// files the game plays (see score.h for the language and mixer.h for what is made of it).
//   gleamix_composer music SCORE OUT_DIR [--list MUSICLIST] [--review DIR]
//   gleamix_composer sound SCORE OUT_DIR [--themes THEMES] [--review DIR]
// A music "name.score" becomes OUT_DIR/name_intro.ogg (when it has an intro) and
// OUT_DIR/name_loop.ogg, its loop's join and its intro's hand-over checked against the
// loop's bar lines; a sound becomes OUT_DIR/name.ogg. --list checks the music's entry in the
// music list; --themes renders a sound whose score says "keyed" once more per theme of the
// file (lines "THEME SEMITONES"), moved into the theme's key, as OUT_DIR/name_THEME.ogg;
// --review also writes a spectrogram PNG and a WAV copy of each file, and per music a table
// (name.txt) of its levels and its balance of treble to bass and of side to mid.
// Exit 1, naming the score, when it does not parse, render or pass its checks.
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
    std::string kind, score, outDir, list, review, themes;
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
        else if (flag == "--themes")
            options->themes = argv[i + 1];
        else
            return false;
    }
    return (argc - 4) % 2 == 0 && (options->kind == "music" || options->kind == "sound");
}

// Writes one file and, when asked, its review pictures; prints its figures (and adds them to
// the review table when there is one).
bool Emit(const Options& options, const std::string& name, const Channels& channels,
          std::string* error, std::string* table = nullptr) {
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
    char line[400];
    std::snprintf(line, sizeof line,
                  "composer: %s: %.2f s, %.1f LUFS, peak %.1f dBFS, RMS %.1f dBFS, %ld bytes\n",
                  path.c_str(), double(channels[0]->size()) / kSampleRate,
                  LoudnessOf(channels, kSampleRate), ToDecibels(PeakOf(channels)),
                  ToDecibels(RmsOf(channels)), long(fs::file_size(path)));
    std::fputs(line, stdout);
    if (table && channels.size() == 2) {
        const Balance balance = BalanceOf(channels, kSampleRate);
        char row[300];
        std::snprintf(row, sizeof row,
                      "%-16s %7.2f s %6.1f LUFS %6.1f dBFS peak   3-8 kHz vs 0-200 Hz %6.1f dB"
                      "   side vs mid %6.1f dB\n",
                      name.c_str(), double(channels[0]->size()) / kSampleRate,
                      LoudnessOf(channels, kSampleRate), ToDecibels(PeakOf(channels)),
                      balance.trebleToBass, balance.sideToMid);
        *table += row;
        std::printf("composer: %s", row);
    }
    return true;
}

bool WriteTable(const Options& options, const std::string& stem, const std::string& table,
                std::string* error) {
    if (options.review.empty()) return true;
    const std::string path = options.review + "/" + stem + ".txt";
    std::ofstream out(path, std::ios::binary);
    out << "file             length    loudness   peak          balance\n" << table;
    if (!out) {
        *error = "cannot write " + path;
        return false;
    }
    return true;
}

bool RenderMusic(const Options& options, const Score& score, const std::string& stem,
                 std::string* error) {
    Music music;
    if (!MixMusic(score, &music, error)) return false;
    if (!CheckSeams(music, BarSamples(score, 1, kSampleRate), error)) return false;
    const double introMs = music.introBars * 1000.0 / kSampleRate;
    if (!options.list.empty() && !CheckMusicList(options.list, stem, introMs, error)) return false;
    std::string table;
    if (music.introBars > 0 &&
        !Emit(options, stem + "_intro", music.intro.Both(), error, &table))
        return false;
    return Emit(options, stem + "_loop", music.loop.Both(), error, &table) &&
           WriteTable(options, stem, table, error);
}

// "THEME SEMITONES" lines; false naming the line that is not one.
bool ReadThemes(const std::string& path, std::vector<std::pair<std::string, int>>* themes,
                std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = path + ": cannot read";
        return false;
    }
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (line.empty() || line[0] == '#') continue;
        char name[64] = {0};
        int semitones = 0;
        char rest = 0;
        if (std::sscanf(line.c_str(), "%63s %d %c", name, &semitones, &rest) != 2 ||
            semitones < -12 || semitones > 12) {
            *error = path + ":" + std::to_string(number) + ": expected \"THEME SEMITONES\"";
            return false;
        }
        themes->emplace_back(name, semitones);
    }
    return true;
}

bool RenderSound(const Options& options, const Score& score, const std::string& stem,
                 std::string* error) {
    Sound sound;
    if (!MixSound(score, &sound, error) || !Emit(options, stem, {&sound.samples}, error))
        return false;
    if (!score.keyed || options.themes.empty()) return true;
    std::vector<std::pair<std::string, int>> themes;
    if (!ReadThemes(options.themes, &themes, error)) return false;
    for (const auto& theme : themes) {
        Sound inKey;
        if (!MixSound(score, &inKey, error, theme.second) ||
            !Emit(options, stem + "_" + theme.first, {&inKey.samples}, error))
            return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ReadOptions(argc, argv, &options)) {
        std::fprintf(stderr,
                     "usage: gleamix_composer music SCORE OUT_DIR [--list MUSICLIST] "
                     "[--review DIR]\n"
                     "       gleamix_composer sound SCORE OUT_DIR [--themes THEMES] "
                     "[--review DIR]\n");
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
