// The game rules at speed, headless, with the game log switched off:
// - a tap that sets off a cascade through every smile of a 32 x 32 board;
// - simulated play of a 10 x 6 board: random taps and swipes with the clock running one
//   16 ms frame per move, a new board whenever a level ends. The goal is at least a million
//   moves per second per core, so a level checker can play thousands of games per level.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "game/board_rules.h"
#include "game/board_text.h"
#include "game/chains.h"
#include "game/level_clock.h"
#include "game/game_level.h"
#include "game/game_log.h"
#include "platform/os.h"

namespace {

// A snake of smiles through the whole board, each looking at the next one: right along even
// rows, left along odd rows, down at the row ends.
std::string SnakeMission(int size) {
    std::string field;
    for (int r = 0; r < size; ++r) {
        for (int c = 0; c < size; ++c) {
            const bool rowEnd = (r % 2 == 0) ? c == size - 1 : c == 0;
            const uint8_t gaze = rowEnd ? kDirDown : (r % 2 == 0 ? kDirRight : kDirLeft);
            field += SmileTokenText(gaze, 5, 'O');
            field += c + 1 < size ? ' ' : '\n';
        }
    }
    return "$happy:9999$decay:10000$ctime:1000$chmod:10[level001]$field:\"" + field + "\"";
}

// Play rules of the 10 x 6 boards: decay every 10 turns of 100 ms, chains of 3 at mood 7.
const char* const kPlayKeys =
    "$happy:-1$decay:10$ctime:100$ctaps:1$cturn:1$chlen:3$chmod:7$chadd:1"
    "$swing:\"<<>>^^__<^>_<_>^\"$stars:{5,20,40}$osdec:4$ostap:1";

GameLevel* Start(const std::string& mission) {
    GameLevel* level = BuildGameLevelFromText(mission, 1, 0);
    if (level) StartBoard(*level);
    return level;
}

void Release(GameLevel* level) {
    CleanupChains(*level, false, true);
    ReleaseGameLevel(level);
}

void BM_CascadeTap32x32(benchmark::State& state) {
    SetGameLogEnabled(false);
    const std::string mission = SnakeMission(32);
    int64_t changed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        GameLevel* level = Start(mission);
        state.ResumeTiming();
        TouchCell(*level, 0, 0);
        state.PauseTiming();
        if (level->SmileAt(0, 31)->Mood() != 6) state.SkipWithError("no cascade");
        changed += 32 * 32;
        Release(level);
        state.ResumeTiming();
    }
    state.counters["smiles/s"] = benchmark::Counter(double(changed), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CascadeTap32x32)->Unit(benchmark::kMicrosecond);

void BM_PlayRandom10x6(benchmark::State& state) {
    SetGameLogEnabled(false);
    platform::SeedRandom(12345);
    auto pick = [](int n) { return platform::Random() % n; };
    const std::string keys = kPlayKeys;
    GameLevel* level = Start(GeneratedMission(10, 6, keys, pick));
    int64_t moves = 0, games = 0;
    for (auto _ : state) {
        const int column = platform::Random() % 10, row = platform::Random() % 6;
        const int kind = platform::Random() % 4;
        TouchCell(*level, level->IndexOf(column, row), kind == 0 ? kAllGazes[1 + platform::Random() % 8] : 0);
        UpdateGameClock(*level, 16);
        ++moves;
        if (level->end != LevelEnd::None) {
            state.PauseTiming();
            Release(level);
            level = Start(GeneratedMission(10, 6, keys, pick));
            ++games;
            state.ResumeTiming();
        }
    }
    Release(level);
    state.counters["moves/s"] = benchmark::Counter(double(moves), benchmark::Counter::kIsRate);
    state.counters["games"] = double(games);
}
BENCHMARK(BM_PlayRandom10x6);

// The rules alone: one board played on and on, past the end of its level, so no level is
// built while the clock runs.
void BM_RulesOnly10x6(benchmark::State& state) {
    SetGameLogEnabled(false);
    platform::SeedRandom(777);
    auto pick = [](int n) { return platform::Random() % n; };
    GameLevel* level = Start(GeneratedMission(10, 6, kPlayKeys, pick));
    int64_t moves = 0;
    for (auto _ : state) {
        const int column = platform::Random() % 10, row = platform::Random() % 6;
        const int kind = platform::Random() % 4;
        TouchCell(*level, level->IndexOf(column, row), kind == 0 ? kAllGazes[1 + platform::Random() % 8] : 0);
        UpdateGameClock(*level, 16);
        ++moves;
    }
    Release(level);
    state.counters["moves/s"] = benchmark::Counter(double(moves), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RulesOnly10x6);

// A level checker's whole games: board built, played with random moves until the level
// ends (or 2,000 moves), released.
void BM_CheckerGames10x6(benchmark::State& state) {
    SetGameLogEnabled(false);
    platform::SeedRandom(99);
    auto pick = [](int n) { return platform::Random() % n; };
    int64_t moves = 0, games = 0;
    for (auto _ : state) {
        GameLevel* level = Start(GeneratedMission(10, 6, kPlayKeys, pick));
        for (int n = 0; n < 2000 && level->end == LevelEnd::None; ++n) {
            const int column = platform::Random() % 10, row = platform::Random() % 6;
            const int kind = platform::Random() % 4;
            TouchCell(*level, level->IndexOf(column, row), kind == 0 ? kAllGazes[1 + platform::Random() % 8] : 0);
            UpdateGameClock(*level, 16);
            ++moves;
        }
        Release(level);
        ++games;
    }
    state.counters["moves/s"] = benchmark::Counter(double(moves), benchmark::Counter::kIsRate);
    state.counters["games/s"] = benchmark::Counter(double(games), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CheckerGames10x6)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Level loading prints engine lines (quality, cell size): not part of the figures.
    std::FILE* quiet = std::freopen("/dev/null", "w", stdout);
    (void)quiet;
    benchmark::Initialize(&argc, argv);
    benchmark::ConsoleReporter reporter;
    reporter.SetOutputStream(&std::cerr);
    reporter.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    return 0;
}
