/*
 * Drives a level from outside the board: it advances the clock, runs ticks, takes the first
 * declared end and works out what a win earns. Frame times in seconds become whole milliseconds
 * before they reach UpdateGameClock, which spreads each turn over two calls. RecordWin packs the
 * stars, writes the result to the profile and then reads the mission's levels back to decide what
 * is offered next.
 */
#include "game/game_dispatcher.h"

#include <cmath>

#include "data/profile.h"
#include "game/board_objects.h"
#include "game/game_log.h"
#include "game/level_unlock.h"

void DeclareVictory(GameLevel* level) {
    if (level->end != LevelEnd::None) return;
    // Set before the listener is called, so a further declaration made during that call is already
    // dropped.
    level->end = LevelEnd::Won;
    if (level->endListener) level->endListener->ShowWinLayer();
}

void DeclareLoss(GameLevel* level) {
    if (level->end != LevelEnd::None) return;
    level->end = LevelEnd::Lost;
    if (level->endListener) level->endListener->ShowLossLayer();
}

uint32_t FrameMilliseconds(float seconds) {
    // Written as a negated test so that NaN gives 0 as well as zero and negative times.
    if (!(seconds > 0)) return 0;
    // The allowance is one millionth of the value, so 0.0159 s becomes about 15.900016 and still
    // counts as 15.
    const double ms = double(seconds) * 1000.0;
    if (ms >= 4294967295.0) return 0xFFFFFFFFu;
    // Float seconds carry at most a few parts in 10^7 of error: a value within that of the
    // next whole millisecond is that millisecond.
    return uint32_t(std::floor(ms + ms * 1e-6 + 1e-9));
}

void UpdateGameScene(GameLevel* level, float seconds, bool refreshTimers) {
    UpdateGameClock(level, FrameMilliseconds(seconds), refreshTimers);
}

void UpdateGameClock(GameLevel* level, uint32_t milliseconds, bool refreshTimers) {
    level->elapsedTime += milliseconds;
    level->tickAccumulator += milliseconds;
    // A full period raises the turn counter in one call, and the cells tick in the next. With a
    // period of 1000 and frames of 16 ms from 0, the 63rd call reaches 1008, advances the turn and
    // clears the accumulator, dropping the extra 8; the 64th runs the ticks.
    if (level->tickPending) {
        level->tickPending = false;
        TickAllCells(level);
    } else if (level->tickAccumulator >= level->tickPeriod) {
        ++level->turnCounter;
        level->tickPending = true;
        level->tickAccumulator = 0;
    }
    if (!refreshTimers) return;
    // The second test keeps timers refreshing when the elapsed time is lower than at the last
    // refresh.
    if (level->elapsedTime - level->lastTimerUpdate >= 20 ||
        level->elapsedTime < level->lastTimerUpdate) {
        const int count = level->CellCount();
        for (int i = 0; i < count; ++i) level->cells[size_t(i)]->UpdateTimer();
        level->lastTimerUpdate = level->elapsedTime;
    }
}

bool GameInputValid(bool sceneExists, bool built, bool disposed, bool hasState,
                    const GameLevel* level) {
    if (sceneExists && built && !disposed && hasState && level) return true;
    GameLog("gleamix: WARNING - Invalid using CGameDispatcher !!!");
    return false;
}

void PackWinStars(const GameLevel* level, uint8_t values[3], int* earned) {
    for (int i = 0; i < 3; ++i) values[i] = level->starSlots[i];
    // Order is kept while gaps close: slots 0, 2, 1 become 2, 0, 1 here and 2, 1, 0 in the next
    // step, with 2 stars earned. The level's own slots stay unchanged.
    if (values[0] == 0) {
        if (values[1] != 0) {
            values[0] = values[1];
            values[1] = 0;
        } else if (values[2] != 0) {
            values[0] = values[2];
            values[2] = 0;
        }
    }
    if (values[1] == 0 && values[2] != 0) {
        values[1] = values[2];
        values[2] = 0;
    }
    *earned = (values[0] != 0) + (values[1] != 0) + (values[2] != 0);
}

WinOutcome RecordWin(const GameLevel* level, uint8_t mission, uint16_t levelNumber,
                     uint8_t variant) {
    WinOutcome out;
    PackWinStars(level, out.starValues, &out.starsEarned);
    const MissionDesc desc = LoadMissionDesc(mission, variant);
    ZSP_Get();
    out.levelCount = CountMissionLevels(mission);
    // Recorded before the loop below, so the star total and the all-won test read the profile
    // after this win.
    out.recorded = ZSP_RecordResult(mission, levelNumber, variant, uint8_t(out.starsEarned)) != 0;
    // Variants above 2 add no stars here and never finish the mission.
    bool allWon = variant <= 2;
    for (uint16_t n = 1; n <= out.levelCount; ++n) {
        const uint16_t* word = ZSP_LevelWord(mission, n);
        if (!word) {
            allWon = false;
            continue;
        }
        if (variant <= 2) {
            out.variantStars += ZSP_Stars(*word, variant);
            if (*word & ZSP_NotWonFlag(variant)) allWon = false;
        }
    }
    // The level just won opens the next one, as the level select shows it.
    out.nextOffered = levelNumber < out.levelCount &&
                      LevelUnlocked(desc.starCosts, levelNumber + 1, out.variantStars, true);
    out.missionFinished = levelNumber == out.levelCount && allWon;
    return out;
}
