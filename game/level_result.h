// The result of a level: the stars a win earns, its record in the profile, and the rule
// that unlocks a level (its star cost met by the variant's stars, or the level before it
// won), which the level select and the win layer both ask.
#pragma once

#include <cstdint>
#include <vector>

#include "game/game_level.h"

using GameAction = void (*)();

// What the win layer shows and offers.
struct WinResult {
    uint8_t starValues[3] = {0, 0, 0};  // 3, 2 or 1 per collected star, packed to the front
    GameAction nextAction = nullptr;    // none when the next level may not be played
    GameAction retryAction = nullptr;
    GameAction exitAction = nullptr;
};

// The star values of a win packed to the front, and how many stars were earned.
void PackWinStars(const GameLevel& level, uint8_t values[3], int* earned);

// True when level (from 1) may be played in a variant. A level needs a star cost in the
// mission's list (one without stays locked); it opens when the variant's stars reach that
// cost, or once the level before it has been won in the variant. Winning every level thus
// leads through the lessons in order, and stars let a collector go ahead.
bool LevelUnlocked(const std::vector<uint16_t>& starCosts, int level, uint32_t variantStars,
                   bool previousWon);

// Records a won level in the profile and decides what the win layer offers.
struct WinOutcome {
    uint8_t starValues[3] = {0, 0, 0};
    int starsEarned = 0;
    bool recorded = false;         // the profile changed
    bool saved = false;            // ... and the change reached the file
    uint16_t levelCount = 0;       // the mission's levels
    uint32_t variantStars = 0;     // the variant's stars over the mission, after the record
    bool nextOffered = false;      // the next level opens (this one is won) and has a cost
    bool missionFinished = false;  // last level won with every level of the variant won
};
// What a hint costs: a level won after one keeps at most this many stars.
constexpr int kStarsAfterHint = 2;
// maxStars: the stars the result may keep (fewer after a hint); the first ones are kept.
WinOutcome RecordWin(const GameLevel& level, uint8_t mission, uint16_t levelNumber,
                     uint8_t variant, int maxStars = 3);
