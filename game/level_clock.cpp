#include "game/level_clock.h"

#include <cmath>

#include "game/board_rules.h"
#include "game/game_log.h"

uint32_t FrameMilliseconds(float seconds) {
    if (!(seconds > 0)) return 0;
    const double ms = double(seconds) * 1000.0;
    if (ms >= 4294967295.0) return 0xFFFFFFFFu;
    // Float seconds carry at most a few parts in 10^7 of error: a value within that of the
    // next whole millisecond is that millisecond.
    return uint32_t(std::floor(ms + ms * 1e-6 + 1e-9));
}

void UpdateGameClock(GameLevel& level, uint32_t milliseconds) {
    level.elapsedTime += milliseconds;
    level.tickAccumulator += milliseconds;
    if (level.tickPending) {
        level.tickPending = false;
        TickAllCells(level);
    } else if (level.tickAccumulator >= level.tickPeriod) {
        ++level.turnCounter;
        level.tickPending = true;
        level.tickAccumulator = 0;
    }
}

bool GameInputValid(bool sceneExists, bool built, bool disposed, bool hasState,
                    const GameLevel* level) {
    if (sceneExists && built && !disposed && hasState && level) return true;
    GameLog("gleamix: WARNING - Invalid using CGameDispatcher !!!");
    return false;
}
