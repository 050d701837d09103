// Plays every level of a mission file in every variant with the bot and the weaker players,
// many seeded games each, and judges the mission: every level winnable at the default pace
// and needing what it teaches, its stars reachable before the quickest win, a difficulty
// curve without jumps, and enough star costs for every level.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/levelcheck/level_bot.h"
#include "tools/levelcheck/level_ideas.h"
#include "tools/levelcheck/player_models.h"

struct CheckOptions {
    int games = 20;        // seeded games per level and variant at the default pace
    int paceGames = 10;    // games per pace tried while looking for the slowest winning pace
    bool findPace = true;  // look for the slowest winning pace
    bool models = true;    // play the newcomer, the never-turning and the random player too
    int jobs = 1;          // processes playing levels side by side
    uint32_t seed = 1;     // games use seed, seed + 1, ...
    int onlyLevel = 0;     // 0: every level
    int onlyVariant = -1;  // -1: every variant
    BotOptions bot;        // bot.pace is the default pace
};

// The paces tried for the slowest winning pace, in actions per second; neighbours differ
// by at most the factor the curve allows, so only a real jump in difficulty breaks it.
const std::vector<double>& PaceLadder();

// The full bot must win this share of a level's games at the default pace; the slowest
// winning pace is the slowest at which it still wins kPaceWinRate of them.
constexpr double kWinRateNeeded = 0.9;
constexpr double kPaceWinRate = 0.6;
constexpr double kCurveFactor = 1.5;

struct ModelTally {
    int games = 0, wins = 0, losses = 0;
    double WinRate() const { return games ? double(wins) / games : 0; }
};

struct LevelResult {
    int level = 0;
    int variant = 0;
    int games = 0;
    int wins = 0;
    int outOfBudget = 0;
    double medianSeconds = 0;  // of the won games
    double medianTurns = 0;
    double meanStars = 0;    // over won games
    int maxStars = 0;        // best of the won games
    int starsOffered = 0;    // bonus stars that have a holder
    double slowestPace = 0;  // actions per second; 0 when no pace tried wins

    // The other players (the full bot's own games are the counts above).
    ModelTally models[kPlayerModelCount];
    int fullBotLosses = 0;
    int turnedWins = 0;               // full-bot wins with at least one swipe
    int fastestWinTurns = 0;          // the full bot's quickest won game, in turns (0: no win)
    int calmGames = 0, calmWins = 0;  // the full bot at one action a second (variant a)
    double calmMedianSeconds = 0;
    // What the level is made of.
    uint16_t ideasUsed = 0;
    uint16_t teaches = 0;     // ideas its "teach" key names (0: none or unknown)
    char teachText[32] = "";  // the key as written
    uint16_t taughtAt[kIdeaCount] =
        {};  // the first level of the variant teaching each idea (0: none)
    int decayPeriod = kNoDecay;
    int starTurns[3] = {-1, -1, -1};  // when each offered star appears; -1: no holder
    bool loaded = true;
    char loadReason[160] = "";  // why the level was refused

    double WinRate() const { return games ? double(wins) / games : 0; }
    bool CanBeLost() const {
        if (fullBotLosses) return true;
        for (const ModelTally& m : models)
            if (m.losses) return true;
        return false;
    }
};

struct MissionCheck {
    bool loaded = false;
    int levelCount = 0;
    std::vector<LevelResult> results;
    std::vector<std::string> failures;  // one line per verdict, naming the level
};

// The levels a mission text holds: n counts while a section "level%.3d" or "level%.3da"
// exists, from 1.
int CountLevelsInText(const std::string& missionText);

// Runs the games. progress (may be empty) hears each level result as soon as it is known.
MissionCheck CheckMissionText(const std::string& missionText, const std::string& fileName,
                              const CheckOptions& options,
                              const std::function<void(const LevelResult&)>& progress);

// The verdicts on the results (filled into check.failures as well by CheckMissionText).
std::vector<std::string> JudgeResults(const std::vector<LevelResult>& results,
                                      const std::string& fileName);

// One table row and its heading.
std::string ResultHeading();
std::string ResultRow(const LevelResult& result);
