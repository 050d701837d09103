// The rules driver around the board: the level clock, the input guard, the end of a level
// and the result it earns.
#pragma once

#include <cstdint>

#include "game/game_level.h"

// Declared by SetMood. The first end of a level goes to its listener; any later declaration
// (another smile of the same cascade, or after the level has ended) is dropped.
void DeclareVictory(GameLevel* level);
void DeclareLoss(GameLevel* level);

// One frame of the level clock, in whole milliseconds: the elapsed time and tick accumulator
// grow, pending ticks run, and the turn counter advances every tick period. With
// refreshTimers (shader effects off) every cell's timer is refreshed each 20 ms.
void UpdateGameClock(GameLevel* level, uint32_t milliseconds, bool refreshTimers);
// The same for a frame time in seconds, as the scheduler reports it. The fraction of a
// millisecond that float seconds lose on the way (0.016f s is 15.9999996 ms) is restored, so
// a frame of 16 ms counts 16.
void UpdateGameScene(GameLevel* level, float seconds, bool refreshTimers);
uint32_t FrameMilliseconds(float seconds);

// Input is valid only while a built, undisposed scene with its state and level exists;
// otherwise logs "gleamix: WARNING - Invalid using CGameDispatcher !!!".
bool GameInputValid(bool sceneExists, bool built, bool disposed, bool hasState,
                    const GameLevel* level);

using GameAction = void (*)();

// What the win layer shows and offers.
struct WinResult {
    uint8_t starValues[3] = {0, 0, 0};  // 3, 2 or 1 per collected star, packed to the front
    GameAction nextAction = nullptr;    // none when the next level may not be played
    GameAction retryAction = nullptr;
    GameAction exitAction = nullptr;
};

// The star values of a win packed to the front, and how many stars were earned.
void PackWinStars(const GameLevel* level, uint8_t values[3], int* earned);

// Records a won level in the profile and decides what the win layer offers.
struct WinOutcome {
    uint8_t starValues[3] = {0, 0, 0};
    int starsEarned = 0;
    bool recorded = false;         // the profile changed
    bool saved = false;            // ... and the change reached the file
    uint16_t levelCount = 0;       // the mission's levels
    uint32_t variantStars = 0;     // the variant's stars over the mission, after the record
    bool nextOffered = false;      // the next level has a star cost, and it is met
    bool missionFinished = false;  // last level won with every level of the variant won
};
WinOutcome RecordWin(const GameLevel* level, uint8_t mission, uint16_t levelNumber,
                     uint8_t variant);
