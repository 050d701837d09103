// Plays every level of a mission file in every variant with the bot, many seeded games
// each, and judges the mission: every level winnable at the default pace, its stars
// reachable, a difficulty curve without jumps, and enough star costs for every level.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/levelcheck/level_bot.h"

struct CheckOptions {
    int games = 20;        // seeded games per level and variant at the default pace
    int paceGames = 10;    // games per pace tried while looking for the slowest winning pace
    bool findPace = true;  // look for the slowest winning pace
    uint32_t seed = 1;     // games use seed, seed + 1, ...
    int onlyLevel = 0;     // 0: every level
    int onlyVariant = -1;  // -1: every variant
    BotOptions bot;        // bot.pace is the default pace
};

// The paces tried for the slowest winning pace, in actions per second; neighbours differ
// by at most the factor the curve allows, so only a real jump in difficulty breaks it.
const std::vector<double>& PaceLadder();

constexpr double kWinRateNeeded = 0.6;
constexpr double kCurveFactor = 1.5;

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
    double WinRate() const { return games ? double(wins) / games : 0; }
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
