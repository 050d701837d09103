// Plays a random board with random moves drawn from bytes, checking the chains after every
// move: shared by the fuzz target and the unit test that replays its saved inputs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>

#include "game/board_rules.h"
#include "game/board_text.h"
#include "game/chains.h"
#include "game/level_clock.h"
#include "game/game_level.h"
#include "game/game_log.h"

namespace play_driver {

class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    int Pick(int n) { return n <= 1 ? 0 : int(Next() % unsigned(n)); }
    bool Empty() const { return at_ >= size_; }

private:
    unsigned Next() { return at_ < size_ ? data_[at_++] : 0; }
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// Every membership refers to a live chain of the level, the list holds each chain once, and
// each chain's count of referring memberships is exact.
inline bool ChainsConsistent(const GameLevel* level) {
    std::set<uint32_t> live;
    for (const ChainNode& c : level->chains)
        if (!live.insert(c.identity).second) return false;
    std::map<uint32_t, int> references;
    for (int i = 0; i < level->CellCount(); ++i) {
        const BoardCell& cell = level->cells[size_t(i)];
        if (!cell.IsSmile()) continue;
        for (int m = 0; m < cell.smile.membershipCount; ++m) {
            if (!live.count(cell.smile.memberships[m].chain)) return false;
            ++references[cell.smile.memberships[m].chain];
        }
    }
    for (const ChainNode& c : level->chains)
        if (c.references != references[c.identity]) return false;
    return level->forming.empty();
}

// False as soon as a check fails.
inline bool Play(const uint8_t* data, size_t size) {
    Bytes in(data, size);
    const int columns = 1 + in.Pick(8), rows = 1 + in.Pick(8);
    // One draw per statement: the order of draws must not depend on the compiler.
    const int chainLength = in.Pick(5);
    const int chainMood = 4 + in.Pick(6);
    const int chainBonus = in.Pick(4);
    const int decay = 1 + in.Pick(8);
    const bool block = in.Pick(2) != 0;
    const bool tapsReset = in.Pick(2) != 0;
    const bool turnsReset = in.Pick(2) != 0;
    const int tapCost = in.Pick(3);
    const int turnCost = in.Pick(3);
    const int happy = in.Pick(60) - 1;
    char keys[256];
    std::snprintf(keys, sizeof keys,
                  "$chlen:%d$chmod:%d$chadd:%d$decay:%d$block:%s$dtaps:%s$dturn:%s$ctime:50"
                  "$ctaps:%d$cturn:%d$happy:%d$swing:\"<<>>^^__<^>_<_>^\"$stars:{2,5,9}"
                  "$osdec:3$ostap:1",
                  chainLength, chainMood, chainBonus, decay, block ? "true" : "false",
                  tapsReset ? "true" : "false", turnsReset ? "true" : "false", tapCost, turnCost,
                  happy);
    const std::string mission =
        GeneratedMission(columns, rows, keys, [&](int n) { return in.Pick(n); });
    GameLevel* level = BuildGameLevelFromText(mission, 1, 0);
    if (!level) return false;  // generated boards are always valid
    StartBoard(*level);
    bool ok = ChainsConsistent(level);
    for (int moves = 0; ok && !in.Empty() && moves < 200; ++moves) {
        const int kind = in.Pick(4);
        const int column = in.Pick(columns), row = in.Pick(rows);
        if (kind == 3) {
            const uint32_t milliseconds = uint32_t(1 + in.Pick(200));
            in.Pick(2);  // once the timers' switch: still drawn, so saved inputs replay alike
            UpdateGameClock(*level, milliseconds);
        } else {
            const uint8_t direction = kind == 0 ? 0 : kAllGazes[1 + in.Pick(8)];
            TouchCell(*level, level->IndexOf(column, row), direction);
        }
        ok = ChainsConsistent(level) && level->cleanupNesting == 0;
    }
    CleanupChains(*level, false, true);
    ReleaseGameLevel(level);
    return ok;
}

}  // namespace play_driver
